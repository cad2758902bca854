// What props and the world use of the sketch module: inflating a drawn outline and the drawing plane.
export { TeddyDrawingPlane } from "./TeddyDrawingPlane";
export type { TeddyBuildResult } from "./TeddyDrawingPlane";
export { buildTeddyAuto, buildTeddyGeometry, holdTeddy, initTeddy, isTeddyReady } from "./teddyBridge";
export type { TeddyPoint } from "./teddyBridge";
