// The page side of a host probe (see host-probe.mjs): findings, the report to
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
