// What the other apps may use of the world: its store and screen, drop points, and a prop made or changed in place on the map.
export { MundusScreen } from "./screen/MundusScreen";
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
