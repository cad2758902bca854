// A sculpted prop with sketched shapes opened before anything loaded the
// inflation module (straight after a start): the editor loads it and then
// shows the solid, with no failure left.
import { Mesh, Scene } from "three";
import { expect, it, vi } from "vitest";
import { isTeddyReady } from "../../sketch/teddyBridge";
import { createFabricaRecord } from "../fabricaRecord";
import { useFabricaStore } from "./useFabricaStore";

vi.mock("../../sketch/teddyModule", (importOriginal) =>
  import("../../sketch/testing/nodeTeddyModule").then((m) => m.withWasmFromDisk(importOriginal)),
);

it("loads the inflation module for a sketched prop, then builds its solid", async () => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
  expect(isTeddyReady()).toBe(false);
  const record = createFabricaRecord("sculpted-object");
  const teddy = {
    id: "prim_sketch",
    type: "teddy",
    operation: "union",
    position: [0, 0.5, 0] as [number, number, number],
    rotation: [0, 0, 0] as [number, number, number],
    scale: [1, 1, 1] as [number, number, number],
    color: "#4a90d9",
    teddyPath: "M0.0000 0.0000 L1.0000 0.0000 L1.0000 1.0000 L0.0000 1.0000 Z",
  };
  record.sculpted = { ...record.sculpted!, primitives: [teddy] };
  const store = useFabricaStore.getState;
  store().setScene(new Scene(), null);
  await store().loadFabrica(record);
  await vi.waitFor(
    () => {
      const built = store().fabricaMesh?.getObjectByName("prim_sketch");
      expect(built).toBeInstanceOf(Mesh);
      expect(built!.userData.placeholder).toBeUndefined();
    },
    { timeout: 15_000, interval: 50 },
  );
  expect(store().meshError).toBeNull();
});
