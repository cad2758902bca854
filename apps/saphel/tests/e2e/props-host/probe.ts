// Runs inside the real desktop host (its test build injects this script into
// the page): loads the page's own prop mesh building from the embedded
// assets, under the host's content security policy, and has its mesh worker
// cut a sphere out of a cube. Reports through the test build's message
// handler. Bundled by props-host.desktop-e2e.ts with the entry's path fixed at
// build time; never part of the app.
import { boundaryEdgeCount, isInside, signedVolume } from "../../../src/props/mesh/testing/meshChecks";
import {
  createChecks,
  evalIsRefused,
  otherThanEval,
  report,
  watchPolicyViolations,
  type Result,
} from "../host-probe-page";
import { CUBE_MINUS_SPHERE, INSIDE, OUTSIDE } from "../props-mesh-cases";

declare const __PROPS_ENTRY__: string;
declare const __WORKER_ASSET__: string;
declare const __TEDDY_ENTRY__: string;

interface Geometry {
  getAttribute(name: string): { array: ArrayLike<number> };
  getIndex(): { array: ArrayLike<number> } | null;
}
interface MeshBuilding {
  generateCSGGeometry(primitives: unknown): Promise<Geometry | null>;
}
interface SketchInflation {
  initTeddy(): Promise<void>;
}

/** A sketched outline (a disc of radius 0.5 in its plane), as the drawing plane writes it. */
const DISC =
  "M" +
  Array.from({ length: 32 }, (_, i) => {
    const a = (2 * Math.PI * i) / 32;
    return `${(0.5 * Math.cos(a)).toFixed(4)} ${(0.5 * Math.sin(a)).toFixed(4)}`;
  }).join(" L") +
  " Z";
async function run(): Promise<Result[]> {
  const { results, check } = createChecks();
  const violations = watchPolicyViolations();
  check("the host's policy refuses eval", evalIsRefused());

  try {
    // A user script has no base address of its own: resolve against the page.
    const building = (await import(/* @vite-ignore */ new URL(__PROPS_ENTRY__, location.href).href)) as MeshBuilding;
    const geometry = await building.generateCSGGeometry(CUBE_MINUS_SPHERE);
    if (!geometry) throw new Error("no solid");
    const solid = { vertices: geometry.getAttribute("position").array, indices: geometry.getIndex()!.array };
    check("the solid is closed", boundaryEdgeCount(solid) === 0, boundaryEdgeCount(solid));
    const volume = signedVolume(solid);
    check("the solid has the cube's volume less the cut", volume > 0.8 && volume < 0.95, volume);
    check(
      "inside and outside points fall on their sides",
      INSIDE.every((p) => isInside(solid, p)) && OUTSIDE.every((p) => !isInside(solid, p)),
    );
    // The embedded worker script itself answers a request by its number,
    // with typed arrays and its timing.
    const reply = await new Promise<Record<string, unknown>>((resolve, reject) => {
      const worker = new Worker(new URL(__WORKER_ASSET__, location.href), { type: "module" });
      worker.onmessage = (event) => {
        resolve(event.data as Record<string, unknown>);
        worker.terminate();
      };
      worker.onerror = () => reject(new Error("the embedded worker failed to start"));
      const box = { id: "b", type: "box", operation: "union", position: [0, 0, 0], rotation: [0, 0, 0] };
      const bounds = { min: { x: -0.6, y: -0.6, z: -0.6 }, max: { x: 0.6, y: 0.6, z: 0.6 } };
      const brush = { ...box, size: [1, 1, 1], smoothness: 0.3, materialId: 3, color: "#fff" };
      worker.postMessage({ id: 7, request: { brushes: [brush], bounds, resolution: 16 } });
    });
    const materials = reply.vertexMaterials as Uint8Array;
    check(
      "the embedded worker answers by request number with typed arrays",
      reply.id === 7 &&
        reply.vertices instanceof Float32Array &&
        reply.indices instanceof Uint32Array &&
        materials instanceof Uint8Array &&
        materials.length > 0 &&
        materials.every((m) => m === 3) &&
        typeof (reply.timing as { totalMs?: unknown })?.totalMs === "number",
      { id: reply.id, vertices: (reply.vertices as Float32Array | undefined)?.length },
    );
    const triangles = solid.indices.length / 3;
    // Built from the shapes' exact surfaces (the worker's solid module loaded under the policy), not sampled on a grid.
    check("a cube minus a sphere is built by the worker from exact surfaces", triangles > 12 && triangles < 1500, {
      triangles,
    });

    // A sketched shape has no distance function: it is cut out with the mesh-boolean module (WebAssembly).
    const sketch = (await import(/* @vite-ignore */ new URL(__TEDDY_ENTRY__, location.href).href)) as SketchInflation;
    await sketch.initTeddy();
    const cut = await building.generateCSGGeometry([
      ...CUBE_MINUS_SPHERE,
      {
        id: "prim_2_t",
        type: "teddy",
        operation: "subtract",
        // Centred on the cube's -x face, away from the corner the sphere took.
        position: [-0.5, -0.2, -0.1],
        rotation: [0, 0, 0],
        scale: [0.6, 0.6, 0.6],
        color: "#ffffff",
        teddyPath: DISC,
      },
    ]);
    if (!cut) throw new Error("no solid after the sketched cut");
    const carved = { vertices: cut.getAttribute("position").array, indices: cut.getIndex()!.array };
    const boundary = boundaryEdgeCount(carved);
    const carvedVolume = signedVolume(carved);
    check(
      "a sketched shape cut out of the solid leaves it closed",
      boundary === 0 && carvedVolume > 0.5 && carvedVolume < volume,
      { boundary, carvedVolume, volume },
    );
  } catch (error) {
    check("the mesh worker works in the host", false, String(error));
  }
  check("no other policy violations", otherThanEval(violations).length === 0, violations);
  return results;
}

void run().then((results) => report({ type: "done", results }));
