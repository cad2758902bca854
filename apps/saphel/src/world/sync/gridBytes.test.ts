import { describe, expect, it } from "vitest";
import { createFabricaRecord } from "../../props/fabricaRecord";
import { packText } from "../../sessions/packedText";
import { captureMapSnapshot, type SnapshotCapture } from "../maps/mapContents";
import { TILE_POINT_COUNT } from "../terrain/tileConstants";
import { addSquare, gridsAsLists, sceneOnlyStore, type WorldStore } from "../testing/worldFixture";
import { readSnapshotBytes, snapshotBytes } from "./gridBytes";
import { GRIDS_PACKING, packMapSnapshot, readMapData, readPackedMapData } from "./mapMessages";

/** A map of `side` × `side` tiles whose every height is its own decimal, with water on some points and a prop. */
function rollingMap(side: number): WorldStore {
  const store = sceneOnlyStore();
  store.setState({
    initialized: true,
    currentMap: { id: "m1", name: "Ravine é€", createdAt: "", updatedAt: "", version: 1, metrica: 2.5 },
  });
  addSquare(store, 0, side - 1);
  let k = 0;
  for (const tile of store.getState().tiles.values()) {
    for (let p = 0; p < TILE_POINT_COUNT; p++, k++) {
      tile.heights[p] = Math.sin(k * 0.013) * 2.5 + (k % 7 === 0 ? 1e-9 : 0);
      tile.colors[p] = k % 97 === 0 ? 0xaa3311 : 0x55aa33;
      if (k % 5 === 0) tile.waterLevels[p] = 0.1 + 0.2;
      tile.waterColors[p] = 0x2255ff;
    }
  }
  const tower = createFabricaRecord("sculpted-object");
  tower.name = "Tower";
  store.getState().placeFabrica(tower, { x: 2, y: 0, z: 3 }, true);
  return store;
}

/** The map a player reads from the snapshot's JSON text, as earlier versions sent it. */
const fromText = (store: WorldStore) => readMapData(JSON.parse(JSON.stringify(store.getState().mapSnapshot())));

describe("a map snapshot as bytes", () => {
  it("reads back as the very map its JSON text holds, every number exact", async () => {
    const store = rollingMap(2);
    const capture = captureMapSnapshot(store.getState())!;
    const read = readSnapshotBytes(snapshotBytes(capture));
    expect(read.grids?.heights).toEqual(capture.grids.heights);
    expect(gridsAsLists(read)).toEqual(fromText(store));
    const sent = JSON.parse((await packMapSnapshot(capture).ready).json) as Record<string, unknown>;
    expect(sent.packing).toBe(GRIDS_PACKING);
    expect(gridsAsLists(await readPackedMapData(sent))).toEqual(fromText(store));
  });

  it("lays each grid out byte by byte of its values, as every version reads it", () => {
    const capture = captureMapSnapshot(rollingMap(2).getState())!;
    const bytes = snapshotBytes(capture);
    const view = new DataView(bytes.buffer);
    const records = view.getUint32(0, true);
    let at = Math.ceil((4 + records) / 8) * 8;
    const grids: [keyof SnapshotCapture["grids"], number][] = [
      ["heights", 8],
      ["waterLevels", 8],
      ["colors", 4],
      ["waterColors", 4],
    ];
    for (const [name, width] of grids) {
      const values = capture.grids[name];
      const own = new DataView(values.buffer, values.byteOffset, values.byteLength);
      const count = values.length;
      for (const i of [0, 1, 7, count - 1])
        for (let b = 0; b < width; b++)
          expect(bytes[at + b * count + i], `${name}[${i}] byte ${b}`).toBe(own.getUint8(i * width + b));
      at += count * width;
    }
    expect(at).toBe(bytes.length);
  });

  it("packs heights that are each their own decimal tighter than their packed text", async () => {
    const store = rollingMap(4);
    const sent = JSON.parse((await packMapSnapshot(captureMapSnapshot(store.getState())!).ready).json) as {
      data: string;
    };
    const packedText = await packText(JSON.stringify(store.getState().mapSnapshot()));
    expect(sent.data.length).toBeLessThan(packedText.length * 0.8);
  });

  /** A good snapshot's capture of one tile, with `change` made to it before it is written. */
  function bytesWith(change: (capture: SnapshotCapture) => void): Uint8Array {
    const capture = captureMapSnapshot(rollingMap(1).getState())!;
    change(capture);
    return snapshotBytes(capture);
  }
  const recordsWith = (records: unknown) => {
    const text = new TextEncoder().encode(typeof records === "string" ? records : JSON.stringify(records));
    const bytes = new Uint8Array(4 + text.length);
    new DataView(bytes.buffer).setUint32(0, text.length, true);
    bytes.set(text, 4);
    return bytes;
  };
  const good = () => bytesWith(() => {});
  const metadata = { id: "m", name: "x", createdAt: "", updatedAt: "" };

  const corrupt: [string, () => Uint8Array, RegExp][] = [
    ["fewer bytes than a length", () => new Uint8Array(3), /cut short$/],
    ["a length beyond the end", () => good().subarray(0, 40), /cut short in its records/],
    ["records that are not UTF-8", () => recordsWith("{\u0000").map((b, i) => (i === 5 ? 0xff : b)), /holds no map/],
    ["records that are not JSON", () => recordsWith("{tiles"), /holds no map/],
    ["records that are a list", () => recordsWith([]), /is not an object/],
    [
      "more tiles than a map may hold",
      () => recordsWith({ metadata, tiles: Array.from({ length: 1025 }, (_, x) => ({ x, z: 0 })) }),
      /tiles holds more than 1024/,
    ],
    ["a tile at no whole coordinate", () => bytesWith((c) => (c.records.tiles[0].x = 0.5)), /tiles\[0\]\.x/],
    [
      "a tile twice",
      () =>
        recordsWith({
          metadata,
          tiles: [
            { x: 1, z: 0 },
            { x: 1, z: 0 },
          ],
        }),
      /tiles\[1\] repeats tile 1,0/,
    ],
    ["grids a byte short", () => good().subarray(0, good().length - 1), /bytes of grids where its 1 tiles take/],
    ["a byte after the grids", () => new Uint8Array([...good(), 0]), /bytes of grids where its 1 tiles take/],
    ["no grids at all", () => recordsWith({ metadata, tiles: [{ x: 0, z: 0 }] }), /bytes of grids/],
    [
      "bytes between the records and the grids",
      () => {
        const bytes = good();
        const end = 4 + new DataView(bytes.buffer).getUint32(0, true);
        if (end % 8 === 0) throw new Error("the fixture's records leave no room before the grids");
        bytes[end] = 1;
        return bytes;
      },
      /between its records and grids/,
    ],
    [
      "a height that is not a number",
      () => bytesWith((c) => (c.grids.heights[40] = NaN)),
      /heights\[1\]\[7\] is not a finite/,
    ],
    [
      "an infinite height",
      () => bytesWith((c) => (c.grids.heights[0] = Infinity)),
      /heights\[0\]\[0\] is not a finite/,
    ],
    [
      "a height of no water",
      () => bytesWith((c) => (c.grids.heights[0] = -Infinity)),
      /heights\[0\]\[0\] is not a finite/,
    ],
    ["a height out of reach", () => bytesWith((c) => (c.grids.heights[1088] = -1e6)), /heights\[32\]\[32\] is beyond/],
    [
      "a water level that is not a number",
      () => bytesWith((c) => (c.grids.waterLevels[2] = NaN)),
      /waterLevels\[0\]\[2\]/,
    ],
    [
      "a water level out of reach",
      () => bytesWith((c) => (c.grids.waterLevels[2] = 2e5)),
      /waterLevels\[0\]\[2\] is beyond/,
    ],
    [
      "a colour beyond 0xFFFFFF",
      () => bytesWith((c) => (c.grids.colors[3] = 0x1000000)),
      /colors\[0\]\[3\] is not a colour/,
    ],
    [
      "a water colour beyond 0xFFFFFF",
      () => bytesWith((c) => (c.grids.waterColors[3] = -1 >>> 0)),
      /waterColors\[0\]\[3\]/,
    ],
  ];

  it.each(corrupt)("refuses %s, naming what is wrong", (_name, make, reason) => {
    expect(() => readSnapshotBytes(make())).toThrow(reason);
  });
});
