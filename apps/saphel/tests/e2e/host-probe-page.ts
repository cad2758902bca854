// The page side of a host probe (see host-probe.ts): findings, the report to
// the host's test build, and the content security policy checks the probes
// of embedded modules share. Bundled into each probe; never part of the app.

export interface Result {
  name: string;
  ok: boolean;
  detail: string;
}

export const report = (message: unknown) =>
  (
    window as unknown as { webkit: { messageHandlers: { saphelProbe: { postMessage(m: unknown): void } } } }
  ).webkit.messageHandlers.saphelProbe.postMessage(message);

/** A list of findings and the function that adds one. */
export function createChecks() {
  const results: Result[] = [];
  const check = (name: string, ok: boolean, detail: unknown = "") =>
    results.push({ name, ok, detail: typeof detail === "string" ? detail : JSON.stringify(detail) });
  return { results, check };
}

/** Collects the page's policy violations from now on, as "directive blocked-address". */
export function watchPolicyViolations(): string[] {
  const violations: string[] = [];
  document.addEventListener("securitypolicyviolation", (e) =>
    violations.push(`${e.violatedDirective} ${e.blockedURI}`),
  );
  return violations;
}

/** Whether the policy in force refuses to evaluate script text (that refusal is itself one violation). */
export function evalIsRefused(): boolean {
  try {
    (0, eval)("1");
    return false;
  } catch (error) {
    return error instanceof EvalError;
  }
}

/** The violations other than the one `evalIsRefused` provokes. */
export const otherThanEval = (violations: string[]) => violations.filter((v) => v !== "script-src eval");

/** Waits until `find` gives something truthy, polling; fails naming `what` with the start of the page's text. */
export async function waitFor<T>(what: string, find: () => T | null | undefined | false, ms = 20_000): Promise<T> {
  const until = Date.now() + ms;
  for (;;) {
    const found = find();
    if (found) return found;
    if (Date.now() > until) {
      throw new Error(`timed out waiting for ${what}; the page shows: ${document.body.innerText.slice(0, 400)}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

/** The first element the selector finds (an HTMLElement unless another type is named). */
export function one(selector: string, within?: ParentNode): HTMLElement | null;
export function one<E extends Element>(selector: string, within?: ParentNode): E | null;
export function one(selector: string, within: ParentNode = document): Element | null {
  return within.querySelector(selector);
}

/** Every element the selector finds, in document order. */
export function every(selector: string, within?: ParentNode): HTMLElement[];
export function every<E extends Element>(selector: string, within?: ParentNode): E[];
export function every(selector: string, within: ParentNode = document): Element[] {
  return [...within.querySelectorAll(selector)];
}

/** The button whose text is `label`, or ends in it after an icon. */
export const buttonNamed = (label: string, within: ParentNode = document) =>
  every<HTMLButtonElement>("button", within).find((b) => {
    const text = b.textContent?.trim() ?? "";
    return text === label || text.endsWith(` ${label}`);
  });

/** Types into a field as the page sees typing: the value set natively, then an input event. */
export function typeInto(input: HTMLInputElement, value: string): void {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, value);
  input.dispatchEvent(new Event("input", { bubbles: true }));
}
