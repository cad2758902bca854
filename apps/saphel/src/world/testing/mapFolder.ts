// Map tests against a real folder: a fresh home for each test through a fake
// host whose file plugin works on it, the console kept quiet, and a small
// sculpted prop to place.
import { promises as fsp } from "node:fs";
import * as os from "node:os";
import * as nodePath from "node:path";
import { afterEach, beforeEach, vi } from "vitest";
import { installHost } from "../../host/testing/fakeHost";
import { createNodeFsHost } from "../../host/testing/nodeFsHost";
import { createFabricaRecord, type FabricaRecord } from "../../props/fabricaRecord";
import { samplePrimitive } from "../../props/testing/samplePrimitive";

/** The home of the running test; a new folder for each test, removed after it. */
export function mapHomeForEachTest(prefix: string): { readonly path: string } {
  const home = { path: "" };
  let restoreHost: () => void = () => {};
  beforeEach(async () => {
    home.path = await fsp.mkdtemp(nodePath.join(os.tmpdir(), prefix));
    restoreHost = installHost(createNodeFsHost({ home: home.path }));
    vi.spyOn(console, "log").mockImplementation(() => {});
    vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(console, "warn").mockImplementation(() => {});
  });
  afterEach(async () => {
    vi.restoreAllMocks();
    vi.useRealTimers();
    restoreHost();
    await fsp.rm(home.path, { recursive: true, force: true });
  });
  return home;
}

/** A sculpted prop of one cube. */
export function sculptedProp(name: string): FabricaRecord {
  const record = createFabricaRecord("sculpted-object");
  record.name = name;
  record.sculpted = { primitives: [samplePrimitive("cube")] };
  return record;
}
