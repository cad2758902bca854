// The earlier mesh booleans (three-bvh-csg), kept for the benchmark alone:
// it times them side by side with the page's own on the same inputs.
import type { BufferGeometry } from "three";
import { ADDITION, Brush, Evaluator, HalfEdgeMap, INTERSECTION, SUBTRACTION } from "three-bvh-csg";
import { MeshBVH } from "three-mesh-bvh";

type PreparedGeometry = BufferGeometry & {
  boundsTree?: MeshBVH;
  halfEdges?: HalfEdgeMap;
  groupIndices?: Uint16Array;
};

/**
 * A brush over a bounding-volume tree without indirection. The boolean step
 * resolves the triangle numbers that the tree's pairwise traversal hands it,
 * and this tree version hands them already resolved; through the indirect
 * tree a brush builds by default, that resolves them twice and picks the
 * wrong triangles. Without indirection resolving changes nothing. (The tree
 * reorders the geometry's index, which is the brush's own to use.)
 */
class DirectTreeBrush extends Brush {
  private prepared = false;

  override prepareGeometry(): void {
    if (this.prepared) return;
    const geometry = this.geometry as PreparedGeometry;
    geometry.boundsTree = new MeshBVH(geometry, { targetLeafSize: 3, indirect: false });
    geometry.halfEdges = new HalfEdgeMap();
    geometry.halfEdges.updateFrom(geometry);
    const triangles = (geometry.index ? geometry.index.count : geometry.getAttribute("position").count) / 3;
    geometry.groupIndices = new Uint16Array(triangles);
    this.prepared = true;
  }
}

let evaluator: Evaluator | null = null;

function getEvaluator(): Evaluator {
  if (!evaluator) {
    evaluator = new Evaluator();
    evaluator.attributes = ["position", "normal"];
    evaluator.useGroups = false;
  }
  return evaluator;
}

/** "subtract" and "smoothsubtract" remove, "intersect" intersects, anything else adds. */
function operationOf(operation: string) {
  if (operation === "subtract" || operation === "smoothsubtract") return SUBTRACTION;
  if (operation === "intersect") return INTERSECTION;
  return ADDITION;
}

function brushOf(geometry: BufferGeometry): Brush {
  const brush = new DirectTreeBrush(geometry);
  brush.updateMatrixWorld();
  return brush;
}

/** No geometry, or one without triangles. */
const isEmpty = (geometry: BufferGeometry | null): boolean =>
  !geometry || (geometry.getAttribute("position")?.count ?? 0) === 0;

/**
 * Applies `shape` (in the prop's space) to `solid` by the operation. No solid
 * (or an empty one) is nothing: adding gives the shape, removing and
 * intersecting give nothing. The result is a new geometry; the caller
 * releases the inputs.
 */
export function applyBvhBoolean(
  solid: BufferGeometry | null,
  shape: BufferGeometry,
  operation: string,
): BufferGeometry | null {
  const op = operationOf(operation);
  if (!solid || isEmpty(solid)) return op === ADDITION && !isEmpty(shape) ? stripToCarried(shape.clone()) : null;
  if (isEmpty(shape)) return op === INTERSECTION ? null : solid.clone();
  const result = getEvaluator().evaluate(brushOf(solid), brushOf(shape), op);
  const geometry = result.geometry;
  return isEmpty(geometry) ? null : geometry;
}

/** Keeps only the attributes that the boolean step carries. */
function stripToCarried(geometry: BufferGeometry): BufferGeometry {
  for (const name of Object.keys(geometry.attributes)) {
    if (name !== "position" && name !== "normal") geometry.deleteAttribute(name);
  }
  geometry.clearGroups();
  return geometry;
}
