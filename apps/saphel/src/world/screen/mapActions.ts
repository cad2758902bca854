// The world store's map-file actions as the screen calls them.
import { useMundusStore } from "../store/useMundusStore";

export interface MapActions {
  setFabulaPath(path: string | null): Promise<void>;
  newMap(name: string): Promise<void>;
  loadMapById(id: string): Promise<void>;
  renameMap(name: string): Promise<void>;
  deleteCurrentMap(): Promise<void>;
}

export function mapActions(): MapActions {
  return useMundusStore.getState();
}
