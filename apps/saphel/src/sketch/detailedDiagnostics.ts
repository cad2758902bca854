// Whether the page's detailed diagnostics are switched on: on in the
// development server's build, or where local storage holds "on" under
// "saphel:diagnostics"; off in the shipped page. The sketch-inflation module
// then also logs a line for every triangle and unmatched point of a build,
// which costs more than the build itself; its summary lines are logged always.
export const DIAGNOSTICS_KEY = "saphel:diagnostics";

export function detailedDiagnosticsOn(): boolean {
  if (import.meta.env.MODE === "development") return true;
  try {
    return typeof localStorage !== "undefined" && localStorage.getItem(DIAGNOSTICS_KEY) === "on";
  } catch {
    return false;
  }
}
