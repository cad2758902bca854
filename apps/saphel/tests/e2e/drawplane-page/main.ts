// Test-only page for the drawing plane's browser test: a camera looking at a
// drawing plane that fills most of the window, the real bridge and module.
// Nothing is rendered: drawing works on rays, and headless Chromium has no GPU.
// Built by the test itself; never part of the app bundle.
import { PerspectiveCamera, Scene, Vector3 } from "three";
import { initTeddy, isTeddyReady } from "../../../src/sketch/teddyBridge";
import { TeddyDrawingPlane, type TeddyBuildResult } from "../../../src/sketch/TeddyDrawingPlane";

interface Reported {
  vertexCount: number;
  triangleCount: number;
  boxCentre: [number, number, number];
  pathData: string;
  worldPosition: [number, number, number];
}

const view = document.getElementById("view") as HTMLDivElement;
const camera = new PerspectiveCamera(50, view.clientWidth / view.clientHeight, 0.1, 100);
camera.position.set(0, 0, 3);
camera.lookAt(0, 0, 0);
const scene = new Scene();
const completed: Reported[] = [];
const violations: string[] = [];
document.addEventListener("securitypolicyviolation", (e) => violations.push(`${e.violatedDirective} ${e.blockedURI}`));

const plane = new TeddyDrawingPlane(camera, view, {
  onComplete(result: TeddyBuildResult) {
    const g = result.geometry;
    g.computeBoundingBox();
    const c = new Vector3();
    g.boundingBox!.getCenter(c);
    completed.push({
      vertexCount: g.getAttribute("position").count,
      triangleCount: (g.getIndex()?.count ?? 0) / 3,
      boxCentre: [c.x, c.y, c.z],
      pathData: result.pathData,
      worldPosition: [result.worldPosition.x, result.worldPosition.y, result.worldPosition.z],
    });
  },
});
scene.add(plane);

/** Client position of a normalised plane point. */
function clientPoint(x: number, y: number): [number, number] {
  plane.updateMatrixWorld(true);
  const ndc = new Vector3(x * plane.size, y * plane.size, 0).applyMatrix4(plane.matrixWorld).project(camera);
  const rect = view.getBoundingClientRect();
  return [rect.left + ((ndc.x + 1) / 2) * rect.width, rect.top + ((1 - ndc.y) / 2) * rect.height];
}

Object.assign(window, {
  __drawplane: {
    completed,
    violations,
    clientPoint,
    strokeLength: () => plane.strokePoints.length,
    async load() {
      await initTeddy();
      return isTeddyReady();
    },
  },
});
