// A player who has never drawn an outline receives the host's map and props:
// the sketch inflation module is loaded before a prop drawn as an outline is
// built, so it shows; when the module cannot load, the player is told which
// props could not be shown instead of missing them in silence. Each case
// starts on a fresh page (nothing loaded), over the real module.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { FabricaRecord } from "../../props/fabricaRecord";
import type { MessageHandler } from "../../sessions/peerMessage";

/** How long a wait may take on a busy machine before the case fails. */
const WAIT = { timeout: 20_000 };

const loader = vi.hoisted(() => ({ fails: false }));

vi.mock("../../sketch/teddyModule", async (importOriginal) => {
  const { withWasmFromDisk } = await import("../../sketch/testing/nodeTeddyModule");
  const real = await withWasmFromDisk(importOriginal);
  return {
    ...real,
    loadTeddyModule: (options?: Parameters<typeof real.loadTeddyModule>[0]) =>
      loader.fails ? Promise.reject(new Error("the module file is missing")) : real.loadTeddyModule(options),
  };
});

vi.setConfig({ testTimeout: 60_000 });

const BLOB_PATH =
  "M" +
  Array.from({ length: 24 }, (_, i) => {
    const a = (2 * Math.PI * i) / 24;
    return `${(0.4 * Math.cos(a)).toFixed(4)} ${(0.4 * Math.sin(a)).toFixed(4)}`;
  }).join(" L") +
  " Z";

type Page = {
  record: typeof import("../../props/fabricaRecord");
  primitive: typeof import("../../props/testing/samplePrimitive");
  fixture: typeof import("../testing/worldFixture");
  shared: typeof import("./sharedMap");
  view: typeof import("./sharedMapView");
  bridge: typeof import("../../sketch/teddyBridge");
};

async function freshPage(): Promise<Page> {
  vi.resetModules();
  return {
    record: await import("../../props/fabricaRecord"),
    primitive: await import("../../props/testing/samplePrimitive"),
    fixture: await import("../testing/worldFixture"),
    shared: await import("./sharedMap"),
    view: await import("./sharedMapView"),
    bridge: await import("../../sketch/teddyBridge"),
  };
}

function props(page: Page): { outline: FabricaRecord; cube: FabricaRecord } {
  const outline = page.record.createFabricaRecord("sculpted-object");
  outline.name = "Outline";
  outline.sculpted = { primitives: [page.primitive.samplePrimitive("teddy", "union", { teddyPath: BLOB_PATH })] };
  const cube = page.record.createFabricaRecord("sculpted-object");
  cube.name = "Crate";
  cube.sculpted = { primitives: [page.primitive.samplePrimitive("cube")] };
  return { outline, cube };
}

const placed = (page: Page, id: string, record: FabricaRecord, x: number) => ({
  id,
  fabricaId: record.id,
  name: record.name,
  position: { x, y: 0, z: 0 },
  rotation: { x: 0, y: 0, z: 0 },
  scale: 1,
  embedded: true,
  fabricaData: page.record.fabricaData(record),
});

/** A host's snapshot and a player's world (joined) showing the followed map; `deliver` plays the host's messages. */
function joinedPlayer(page: Page, fabricae: unknown[]) {
  const handlers: MessageHandler[] = [];
  const manager = {
    addMessageHandler: (handler: MessageHandler) => {
      handlers.push(handler);
      return () => {};
    },
    sendData: () => {},
    getConnectedPeers: () => [{ id: "gm", role: "host" as const }],
  };
  const world = page.fixture.sceneOnlyStore();
  world.setState({ _session: { status: () => "joined", send: () => {} } });
  const stops = [page.shared.followHostMap(manager), page.view.showSharedMap(world)];
  const deliver = (type: string, payload: unknown) => handlers.forEach((h) => h({ type, from: "gm", payload }));
  deliver("mundus:map-data", {
    metadata: { id: "harbour", name: "Harbour", createdAt: "", updatedAt: "", version: 1, metrica: 1 },
    tiles: [{ x: 0, z: 0, heights: [] }],
    objects: [],
    fabricae,
  });
  return { world, deliver, stop: () => stops.forEach((stop) => stop()) };
}

beforeEach(() => {
  loader.fails = false;
  for (const level of ["log", "warn", "error"] as const) vi.spyOn(console, level).mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe("a received map and prop drawn as an outline", () => {
  it("are shown on a page that had not loaded the sketch module", async () => {
    const page = await freshPage();
    const { outline, cube } = props(page);
    expect(page.bridge.isTeddyReady()).toBe(false);
    const player = joinedPlayer(page, [placed(page, "p-outline", outline, 0), placed(page, "p-crate", cube, 4)]);
    await vi.waitFor(
      () => expect([...player.world.getState().fabricae.keys()]).toEqual(["p-outline", "p-crate"]),
      WAIT,
    );
    expect(player.world.getState().unshownContent).toEqual([]);
    player.stop();

    // And placed later, on another fresh page whose snapshot held no outline.
    const later = await freshPage();
    const second = props(later);
    const joined = joinedPlayer(later, [placed(later, "p-crate", second.cube, 4)]);
    await vi.waitFor(() => expect(joined.world.getState().fabricae.size).toBe(1), WAIT);
    expect(later.bridge.isTeddyReady()).toBe(false);
    joined.deliver("mundus:fabrica-placed", placed(later, "p-outline", second.outline, 2));
    await vi.waitFor(() => expect(joined.world.getState().fabricae.has("p-outline")).toBe(true), WAIT);
    expect(joined.world.getState().unshownContent).toEqual([]);
    joined.stop();
  });

  it("that cannot be built are named, with why, and everything else is shown", async () => {
    loader.fails = true;
    const page = await freshPage();
    const { outline, cube } = props(page);
    const player = joinedPlayer(page, [placed(page, "p-outline", outline, 0), placed(page, "p-crate", cube, 4)]);
    await vi.waitFor(() => expect(player.world.getState().currentMap?.name).toBe("Harbour"), WAIT);
    await player.world.getState()._queueMapChange(async () => {});
    expect([...player.world.getState().fabricae.keys()]).toEqual(["p-crate"]);
    const notice = player.world.getState().unshownContent;
    expect(notice).toEqual([
      expect.stringMatching(/^The prop "Outline" could not be shown: Teddy WASM not loaded/),
      expect.stringMatching(/^Props drawn as outlines cannot be shown: the sketch module did not load \(.*missing\)$/),
    ]);

    player.deliver("mundus:fabrica-placed", placed(page, "p-outline-2", outline, 1));
    await vi.waitFor(() => expect(player.world.getState().unshownContent).toHaveLength(3), WAIT);
    expect(player.world.getState().unshownContent[2]).toMatch(
      /^The prop "Outline" could not be shown: Props drawn as outlines cannot be shown/,
    );
    expect(player.world.getState().fabricae.has("p-outline-2")).toBe(false);
    player.stop();
  });
});
