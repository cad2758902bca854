// A count with its noun in the right number: "1 item", "312 items".

/** `count` followed by `one` when it is exactly 1, else by `many` (the noun with an "s" unless given). */
export function counted(count: number, one: string, many = `${one}s`): string {
  return `${count} ${count === 1 ? one : many}`;
}
