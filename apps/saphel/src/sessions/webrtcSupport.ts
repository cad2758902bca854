// Decides once per page which WebRTC the sessions use: the web view's own,
// or the desktop host's native bridge when the web view has none.
import { invoke } from "../host/invoke";

const state = {
  browserSupport: typeof globalThis.RTCPeerConnection === "function",
  webrtcReady: false,
  useNativeWebRTC: false,
};
let detection: Promise<void> | null = null;

export async function detectNativeWebRTC(): Promise<boolean> {
  if (typeof globalThis.RTCPeerConnection === "function") {
    console.log("[WebRTC-Native] Browser has RTCPeerConnection, using browser WebRTC");
    return false;
  }
  try {
    const available = (await invoke<unknown>("webrtc_is_available")) === true;
    console.log("[WebRTC-Native] Native WebRTC available:", available);
    return available;
  } catch (error) {
    console.log("[WebRTC-Native] Native WebRTC not available (invoke failed):", error);
    return false;
  }
}

/** Answers whether any WebRTC is usable; the choice is made on the first call and kept. */
export async function initWebRTC(): Promise<boolean> {
  console.log("[WebRTC] initWebRTC called, webrtcReady:", state.webrtcReady, "browserSupport:", state.browserSupport);
  if (!state.webrtcReady) {
    // Calls that overlap the first one wait for the same detection.
    detection ??= (async () => {
      state.useNativeWebRTC = await detectNativeWebRTC();
      state.webrtcReady = true;
      console.log(
        "[WebRTC] Detection complete - useNativeWebRTC:",
        state.useNativeWebRTC,
        "browserSupport:",
        state.browserSupport,
      );
      if (state.useNativeWebRTC) console.log("[WebRTC] Using the desktop host's native WebRTC bridge");
      else if (state.browserSupport) console.log("[WebRTC] Using browser WebRTC");
      else console.warn("[WebRTC] No WebRTC support available. P2P connections will not work.");
    })();
    await detection;
  }
  return state.useNativeWebRTC || state.browserSupport;
}

export function useNativeWebRTC(): boolean {
  return state.useNativeWebRTC;
}

/** Test helper: forgets the choice so the next call detects again. */
export function resetWebRTCDetection(): void {
  state.browserSupport = typeof globalThis.RTCPeerConnection === "function";
  state.webrtcReady = false;
  state.useNativeWebRTC = false;
  detection = null;
}
