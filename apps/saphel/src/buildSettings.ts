// Fixed settings of the build, shared with the host: the service base URL,
// the maker's web origin and the ICE servers. The TURN credential is not in
// the repository; the build takes it from SAPHEL_TURN_CREDENTIAL.
import settings from "../../../config/build-settings.json";

declare const __SAPHEL_TURN_CREDENTIAL__: string;
/**
 * False in the shipped page (vite.config.ts, the default mode), true in its
 * test build (dist-test). Builds that do not define it (unit tests, test
 * pages and probe bundles) are test builds too.
 */
declare const __SAPHEL_TEST_BUILD__: boolean;

declare global {
  interface Window {
    /**
     * Test builds only: set by a test harness before the page's scripts run,
     * to reach a stand-in service on a free port. The shipped page never reads it.
     */
    __SAPHEL_API_BASE__?: string;
  }
}

/** Whether this build takes the test harness's overrides. */
export const honoursTestOverrides: boolean = typeof __SAPHEL_TEST_BUILD__ === "undefined" || __SAPHEL_TEST_BUILD__;

export interface IceServerSetting {
  urls: string | string[];
  username?: string;
  credential?: string;
}

function runTimeOverride(): string | null {
  if (!honoursTestOverrides || typeof window === "undefined") return null;
  const value = window.__SAPHEL_API_BASE__;
  return typeof value === "string" && /^https?:\/\/[^\s]+\/api$/.test(value) ? value : null;
}

/** The service's base URL, ending in "/api", as it was when the page started. */
export const apiBaseUrl: string = runTimeOverride() ?? settings.serviceBaseUrl;

/**
 * The service's base URL at the moment of a request: a test harness may set
 * its override after the page's scripts ran (the desktop host's test build
 * injects its script when the document has loaded).
 */
export function currentApiBaseUrl(): string {
  return runTimeOverride() ?? apiBaseUrl;
}

export function iceServers(): IceServerSetting[] {
  const credential = typeof __SAPHEL_TURN_CREDENTIAL__ === "string" ? __SAPHEL_TURN_CREDENTIAL__ : "";
  const list: IceServerSetting[] = settings.iceServers.stun.map((urls) => ({ urls }));
  // Without a credential the relay would refuse us, so it is left out.
  if (credential !== "") {
    list.push({ urls: [...settings.iceServers.turn], username: settings.iceServers.turnUsername, credential });
  }
  return list;
}
