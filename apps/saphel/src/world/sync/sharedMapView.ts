// A joined player's world shows the map the game master shares: the
// player's copy (sharedMap.ts) when the view opens, then each change of it.
// With no map shared the view shows none. A prop change is applied only
// while the view shows that very map, so nothing the host sends lands on
// another one; every module a prop needs is loaded before it is built.
import type { StoreApi } from "zustand";
import { unshownLine } from "../store/mapApply";
import { loadModulesFor } from "../store/modulesForMap";
import type { MundusState } from "../store/mundusState";
import { asHostChange } from "../store/viewOnly";
import { onSharedMapChange, useSharedMapStore, type SharedMapEvent } from "./sharedMap";

type World = Pick<StoreApi<MundusState>, "getState">;

/** Whether the world shows the followed map (and not the player's own or an older one). */
function showsSharedMap(world: World): boolean {
  const { _mapFromPeer, currentMap, scene } = world.getState();
  const shared = useSharedMapStore.getState().map;
  return scene !== null && _mapFromPeer && shared !== null && currentMap?.id === shared.metadata.id;
}

function reportFailure(what: string) {
  return (error: unknown) => console.error(`[DUDEZI] Could not show ${what} of the shared map:`, error);
}

function applyPropChange(world: World, event: Exclude<SharedMapEvent, { kind: "map" }>): void {
  void world
    .getState()
    ._queueMapChange(async () => {
      if (!showsSharedMap(world)) return;
      if (event.kind === "placed") {
        const { entry, record } = event.shown;
        const missing = await loadModulesFor([record]);
        if (!showsSharedMap(world)) return;
        try {
          asHostChange(() => {
            const store = world.getState();
            const id = store.placeFabrica(record, entry.position, true, entry.id);
            if (!id) throw new Error("the view was closed");
            const { x, y, z } = entry.rotation;
            if (entry.scale !== 1 || x !== 0 || y !== 0 || z !== 0)
              store.updateFabricaTransform(id, undefined, entry.rotation, entry.scale);
          });
        } catch (error) {
          world.getState()._noteUnshown([unshownLine(`The prop "${entry.name}"`, missing ?? error)], false);
        }
        return;
      }
      asHostChange(() => {
        const store = world.getState();
        if (event.kind === "removed") {
          if (store.fabricae.has(event.id)) store.removeFabrica(event.id);
          return;
        }
        const { id, position, rotation, scale } = event.moved;
        if (store.fabricae.has(id)) store.updateFabricaTransform(id, position, rotation, scale);
      });
    })
    .catch(reportFailure("a prop"));
}

/** Shows the followed map in the world and follows it; answers the function that stops following. */
export function showSharedMap(world: World): () => void {
  const showWhole = () => {
    void world.getState().applyMapSnapshot(useSharedMapStore.getState().map).catch(reportFailure("the map"));
  };
  showWhole();
  return onSharedMapChange((event) => {
    if (event.kind === "map") showWhole();
    else applyPropChange(world, event);
  });
}
