// Runs inside the real desktop host (its test build injects this script) and
// plays the desktop side of peer sessions over the native WebRTC bridge. The
// plan is fixed when the test bundles it: against Chromium peers, or one of
// two desktop hosts in a session with each other. The sides meet through the
// test's mailbox. Never part of the app.
import "./apiBase";
import { isDesktop } from "../../../src/host/isDesktop";
import { hostForChromium, hostThenReload, joinChromium, RELOAD_KEY } from "./chromiumPlan";
import { pairHost, pairPlayer } from "./pairPlan";
import { box, check, report, results, say, type Result } from "./probeKit";

declare const __PROBE_PLAN__: "chromium" | "pair-host" | "pair-player";

async function runPlan(): Promise<boolean> {
  switch (__PROBE_PLAN__) {
    case "chromium":
      await hostForChromium();
      say("hosting done");
      await joinChromium();
      say("joining done");
      await hostThenReload();
      return false;
    case "pair-host":
      await pairHost();
      return true;
    case "pair-player":
      await pairPlayer();
      return true;
  }
}

async function main(): Promise<void> {
  report({ type: "loaded" });
  const before = sessionStorage.getItem(RELOAD_KEY);
  if (before !== null) {
    // The second load, after the reload: hand in what the first one found.
    sessionStorage.removeItem(RELOAD_KEY);
    results.push(...(JSON.parse(before) as Result[]));
    check("the page came back after reloading mid-session", isDesktop());
    // The host stays up until Dan has seen his channel close: quitting would close it too.
    const seen = await box.get("dan-saw-close").then(
      () => true,
      () => false,
    );
    check("Dan saw his channel close while the host was still running", seen);
    report({ type: "done", results });
    return;
  }
  check("runs inside the host", isDesktop());
  try {
    // The Chromium plan ends by reloading the page; the next load reports.
    if (!(await runPlan())) return;
  } catch (error) {
    check("probe ran to the end", false, error instanceof Error ? error.message : String(error));
    await box.put("probe-failed", error instanceof Error ? error.message : String(error)).catch(() => {});
  }
  report({ type: "done", results });
}

void main();
