// Copies of a prop for the undo history. Every object and list is new, so
// no snapshot shares anything that could change with the live record; texts
// are immutable and are shared, so fifty snapshots of a prop with large
// pictures hold each picture once.

/** A deep copy of plain JSON data; texts are shared, undefined fields left out. */
export function copyRecord<T>(value: T): T {
  if (Array.isArray(value)) return value.map(copyRecord) as T;
  if (value !== null && typeof value === "object") {
    const out: Record<string, unknown> = {};
    for (const [key, field] of Object.entries(value)) if (field !== undefined) out[key] = copyRecord(field);
    return out as T;
  }
  return value;
}
