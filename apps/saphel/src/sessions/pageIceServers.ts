// The ICE servers of every browser-side peer connection: those of the build
// settings, unless the page was given its own list (loopback tests give an
// empty one through window.__SAPHEL_ICE_SERVERS__).
import { iceServers, type IceServerSetting } from "../buildSettings";

declare global {
  interface Window {
    __SAPHEL_ICE_SERVERS__?: IceServerSetting[];
  }
}

export function pageIceServers(): IceServerSetting[] {
  const override = typeof window !== "undefined" ? window.__SAPHEL_ICE_SERVERS__ : undefined;
  return Array.isArray(override) ? override : iceServers();
}
