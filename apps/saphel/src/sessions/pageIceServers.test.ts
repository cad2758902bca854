import { afterEach, describe, expect, it } from "vitest";
import { installHost } from "../host/testing/fakeHost";
import { iceServers } from "../buildSettings";
import { pageIceServers } from "./pageIceServers";

let uninstall: (() => void) | null = null;
afterEach(() => {
  uninstall?.();
  uninstall = null;
});

describe("pageIceServers", () => {
  it("takes the build's list when the page was given none", () => {
    expect(pageIceServers()).toEqual(iceServers());
  });

  it("takes the page's own list, an empty one included", () => {
    uninstall = installHost(undefined);
    window.__SAPHEL_ICE_SERVERS__ = [];
    expect(pageIceServers()).toEqual([]);
    window.__SAPHEL_ICE_SERVERS__ = [{ urls: "stun:127.0.0.1:3478" }];
    expect(pageIceServers()).toEqual([{ urls: "stun:127.0.0.1:3478" }]);
  });
});
