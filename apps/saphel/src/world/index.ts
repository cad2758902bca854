// What the other apps may use of the world: its store, drop points, and a prop
// made or changed in place on the map. Its screen has a face of its own
// (screen.ts), so that using the store does not load the screen.
export { useMundusStore } from "./store/useMundusStore";
export { aheadOfCamera } from "./view/dropPoint";
export { placeDroppedMeeple } from "./view/meepleDrop";
export {
  chooseWorldTool,
  clearWorldPreview,
  placeFabricaInWorld,
  placementPoint,
  useWorldMapOpen,
  useWorldPreview,
} from "./editing/fabricaInWorld";
export { useSharedMapStore } from "./sync/sharedMap";
