// One mesh request answered: the mesh with its four arrays to transfer, or,
// when the request cannot be served, an error reply for it alone.
import type { ManifoldToplevel } from "manifold-3d";
import { CSG_WORKER_ERROR, type CsgBounds, type CsgWorkerReply } from "./csgMessages";
import { meshBrushes } from "./meshBrushes";

export interface ServedRequest {
  reply: CsgWorkerReply;
  transfer: Transferable[];
}

/**
 * `start` is when the message arrived (performance.now()), for the reply's
 * total time; `solids`, the solid-geometry module where it has loaded.
 */
export function serveMeshRequest(
  message: unknown,
  start: number,
  solids: ManifoldToplevel | null = null,
): ServedRequest {
  const data = message as { id?: unknown; request?: { bounds?: CsgBounds } } | null;
  const id = typeof data?.id === "number" ? data.id : -1;
  try {
    const mesh = meshBrushes(data?.request, solids);
    return {
      reply: {
        id,
        vertices: mesh.vertices,
        normals: mesh.normals,
        indices: mesh.indices,
        vertexMaterials: mesh.vertexMaterials,
        bounds: data!.request!.bounds!,
        timing: { ...mesh.timing, totalMs: performance.now() - start },
      },
      transfer: [mesh.vertices.buffer, mesh.normals.buffer, mesh.indices.buffer, mesh.vertexMaterials.buffer],
    };
  } catch (error) {
    const detail = error instanceof Error ? error.message : String(error);
    return { reply: { id, error: `${CSG_WORKER_ERROR}: ${detail}` }, transfer: [] };
  }
}
