// The map's file written by the save worker itself through the host's route
// for calls with a body: the file on disk is byte for byte the map's text and
// the page takes no part of it; a part the host refuses, or a route it
// cannot reach, fails the save with the reason and leaves the old file; and
// without the route the page writes the parts as before, to the same bytes.
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installHost } from "../../host/testing/fakeHost";
import { createNodeFsHost } from "../../host/testing/nodeFsHost";
import { serveCallRoute, type CallRouteServer } from "../../host/testing/callRouteServer";
import type { FakeHost } from "../../host/testing/fakeHost";
import { workspaceFiles } from "../../workspace/workspaceFiles";
import { buildMapDocument, captureMap } from "../maps/mapContents";
import { createMapDocument } from "../maps/mapDocument";
import { formatMapDocument } from "../maps/mapText";
import { freshGrids, tileKey, type TerrainTile } from "../terrain/tileGrid";
import { inThreadSaveWorker, MapSaveWorker } from "./mapSaveWorker";

type Contents = Parameters<typeof buildMapDocument>[0];

function worked(x: number, z: number): TerrainTile {
  const t: TerrainTile = { x, z, ...freshGrids(), mesh: null, skirtMesh: null };
  for (let i = 0; i < t.heights.length; i++) {
    t.heights[i] = Math.sin(i * 0.37 + x) * 4.125 - z / 3;
    t.colors[i] = (i * 2654435761 + x * 97) >>> 0;
    t.waterLevels[i] = i % 5 === 0 ? -Infinity : 1.5 + ((i + z) % 7) / 8;
  }
  return t;
}

/** Painted tiles and a name of characters of every UTF-8 length. */
function state(): Contents {
  const tiles = [worked(0, 0), worked(-1, 2), worked(3, 1)];
  return {
    currentMap: { ...createMapDocument('Vale é 🗺 "north"'), id: "map-1" },
    metrica: 1.5,
    tiles: new Map(tiles.map((t) => [tileKey(t.x, t.z), t])),
    objects: new Map(),
    fabricae: new Map(),
    _keptObjects: [],
    _keptFabricae: [],
  };
}

const PART_CHARS = 8192;

let home: string;
let host: FakeHost;
let server: CallRouteServer;
let uninstall: () => void;
let client: MapSaveWorker;

/** The route in front of the stand-in's own commands: what it writes is not counted as the page's calls. */
async function serveRoute(): Promise<CallRouteServer> {
  const started = await serveCallRoute({ invoke: async (cmd, args) => host.handlers.get(cmd)!(args ?? {}) });
  servers.push(started);
  return started;
}
let servers: CallRouteServer[] = [];

beforeEach(async () => {
  home = mkdtempSync(join(tmpdir(), "saphel-map-route-"));
  host = createNodeFsHost({ home });
  server = await serveRoute();
  client = new MapSaveWorker({ createWorker: () => inThreadSaveWorker(PART_CHARS) });
});

afterEach(async () => {
  uninstall?.();
  client.dispose();
  // A test may have closed one already.
  await Promise.allSettled(servers.map((s) => s.close()));
  servers = [];
  rmSync(home, { recursive: true, force: true });
});

/** The map saved through the workspace's files with the host as given; the file's path and the expected text. */
async function save(withRoute: boolean, contents = state()) {
  uninstall?.();
  uninstall = installHost(withRoute ? Object.assign(host, { callRoute: server.route }) : host);
  const root = join(home, "workspace");
  const folder = join(root, "maps");
  mkdirSync(folder, { recursive: true });
  const path = join(folder, "map-1.mundus");
  if (!readdirSync(folder).includes("map-1.mundus")) writeFileSync(path, "the old file");
  const expected = formatMapDocument(buildMapDocument(contents)!);
  const text = await client.format(captureMap(contents)!);
  const next = vi.spyOn(text, "next");
  const saving = workspaceFiles(root).writeTextParts(path, text, "map");
  return { saving, path, folder, expected, text, next };
}

const channelWrites = () => host.calls.filter((c) => c.command === "plugin:fs|write_text_file").length;

describe("a map's file written by its save worker", () => {
  it.each([
    { way: "through the host's route, by the worker", withRoute: true },
    { way: "through the channel, part by part from the page", withRoute: false },
  ])("holds the map's whole text byte for byte $way", async ({ withRoute }) => {
    const { saving, path, folder, expected, text, next } = await save(withRoute);
    await saving;
    expect(text.count).toBeGreaterThan(2);
    expect(readFileSync(path, "utf8")).toBe(expected);
    expect(readdirSync(folder)).toEqual(["map-1.mundus"]);
    expect(host.calls.filter((c) => c.command === "plugin:fs|rename")).toHaveLength(1);
    if (withRoute) {
      expect(server.answered).toBe(text.count);
      expect(next).not.toHaveBeenCalled();
      expect(channelWrites()).toBe(0);
    } else {
      expect(server.answered).toBe(0);
      expect(channelWrites()).toBe(text.count);
    }
  });

  it.each([
    {
      failure: "a part the host refuses",
      reason: "cannot write the part: No space left on device",
      arrange: () => {
        const write = host.handlers.get("plugin:fs|write_text_file")!;
        let writes = 0;
        host.handlers.set("plugin:fs|write_text_file", (args) => {
          if (++writes === 2) throw new Error("cannot write the part: No space left on device");
          return write(args);
        });
      },
    },
    {
      failure: "a key the host refuses",
      reason: "the call's key is refused",
      arrange: () => Object.assign(server.route, { key: "another key" }),
    },
    {
      failure: "a route the host no longer answers on",
      reason: "the host could not be reached for plugin:fs|write_text_file",
      arrange: () => server.close(),
    },
  ])("fails the save with the reason and keeps the old file: $failure", async ({ reason, arrange }) => {
    await arrange();
    const { saving, path, folder } = await save(true);
    await expect(saving).rejects.toSatisfy((e: unknown) => typeof e === "string" && e.startsWith(reason));
    expect(readFileSync(path, "utf8")).toBe("the old file");
    expect(readdirSync(folder)).toEqual(["map-1.mundus"]);
    expect(host.calls.filter((c) => c.command === "plugin:fs|rename")).toHaveLength(0);
    // The worker goes on: the next save writes the map.
    server = await serveRoute();
    host.handlers.set(
      "plugin:fs|write_text_file",
      createNodeFsHost({ home }).handlers.get("plugin:fs|write_text_file")!,
    );
    const next = await save(true);
    await next.saving;
    expect(readFileSync(path, "utf8")).toBe(next.expected);
  });
});
