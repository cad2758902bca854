// Test builds only: what a script driving the real host may read of the
// world, so that it can compare the map on screen with the file on disk. The
// shipped page never sets it.
import { honoursTestOverrides } from "../../buildSettings";
import { loadFs } from "../../host/plugins";
import { createFabricaRecord, type FabricaType } from "../../props/fabricaRecord";
import { buildMapDocument } from "../maps/mapContents";
import type { MapDocument } from "../maps/mapDocument";
import { mapFilePath } from "../maps/mapFiles";
import { useMundusStore } from "../store/useMundusStore";

export interface WorldProbe {
  store: typeof useMundusStore;
  /** The open map as its file would hold it now, or null. */
  shownDocument(): MapDocument | null;
  /** The text of the open map's file. */
  readMapFile(): Promise<string>;
  newProp(type: FabricaType, name: string): ReturnType<typeof createFabricaRecord>;
}

declare global {
  interface Window {
    __saphelWorld?: WorldProbe;
  }
}

export function exposeWorldToProbes(): void {
  if (!honoursTestOverrides || typeof window === "undefined") return;
  window.__saphelWorld = {
    store: useMundusStore,
    shownDocument: () => buildMapDocument(useMundusStore.getState()),
    async readMapFile() {
      const { fabulaPath, currentMap } = useMundusStore.getState();
      if (!fabulaPath || !currentMap) throw new Error("no map is open");
      return (await loadFs()).readTextFile(mapFilePath(fabulaPath, currentMap.id));
    },
    newProp(type, name) {
      const record = createFabricaRecord(type);
      record.name = name;
      return record;
    },
  };
}
