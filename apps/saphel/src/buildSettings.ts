// Fixed settings of the build, shared with the host: the service base URL,
// the maker's web origin and the ICE servers. The TURN credential is not in
// the repository; the build takes it from SAPHEL_TURN_CREDENTIAL.
import settings from "../../../config/build-settings.json";

declare const __SAPHEL_TURN_CREDENTIAL__: string;

export interface IceServerSetting {
  urls: string;
  username?: string;
  credential?: string;
}

export const apiBaseUrl: string = settings.serviceBaseUrl;

export function iceServers(): IceServerSetting[] {
  const credential = typeof __SAPHEL_TURN_CREDENTIAL__ === "string" ? __SAPHEL_TURN_CREDENTIAL__ : "";
  const list: IceServerSetting[] = settings.iceServers.stun.map((urls) => ({ urls }));
  if (credential !== "") {
    for (const urls of settings.iceServers.turn) {
      list.push({ urls, username: settings.iceServers.turnUsername, credential });
    }
  }
  return list;
}
