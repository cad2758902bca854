// The update step of the start screen. This build makes no check: it reports
// that it is up to date and never calls the host's updater.
import { isDesktop } from "../../host/isDesktop";

export type UpdateStatus = "checking" | "downloading" | "installing" | "ready" | "error" | "up-to-date" | "offline";

export interface UpdateProgress {
  status: UpdateStatus;
  buildId?: string;
  progress?: number;
  error?: string;
}

export const BUILD_ID = "dev";

/** Whether the host was present when the page started. */
const startedInDesktop = isDesktop();

export async function runUpdateCheck(report: (progress: UpdateProgress) => void): Promise<true> {
  console.log("[Updater] Starting...", { isWeb: false, isDesktop: startedInDesktop, BUILD_ID });
  if (startedInDesktop) {
    console.log("[Updater] Dev build - skipping");
    report({ status: "up-to-date", buildId: BUILD_ID });
  } else {
    console.log("[Updater] Not desktop - skipping");
    report({ status: "up-to-date" });
  }
  return true;
}

export function isBuildUpToDate(): boolean {
  return true;
}

/** How long the start screen stays after a report, or null when it stays. */
export function bootDelayFor(status: UpdateStatus): number | null {
  if (status === "up-to-date" || status === "offline") return 500;
  if (status === "error") return 2000;
  return null;
}

export function bootStatusLine(p: UpdateProgress): string {
  switch (p.status) {
    case "checking":
      return "Checking for updates...";
    case "downloading":
      return `Downloading build ${p.buildId ?? ""}...`;
    case "installing":
      return `Installing build ${p.buildId ?? ""}...`;
    case "ready":
      return "Restarting...";
    case "error":
      return `Update failed: ${p.error ?? ""}`;
    default:
      return "Loading...";
  }
}
