// The mesh worker: every message is one mesh request and gets exactly one
// reply, its four arrays transferred. A request that cannot be served gets an
// error reply for that request alone; the worker keeps serving.
import { CSG_WORKER_ERROR, type CsgBounds, type CsgWorkerReply } from "./csgMessages";
import { meshBrushes } from "./meshBrushes";

interface WorkerScope {
  onmessage: ((event: MessageEvent<unknown>) => void) | null;
  postMessage(message: CsgWorkerReply, transfer: Transferable[]): void;
}

const scope = self as unknown as WorkerScope;

scope.onmessage = (event) => {
  const start = performance.now();
  const message = event.data as { id?: unknown; request?: { bounds?: CsgBounds } } | null;
  const id = typeof message?.id === "number" ? message.id : -1;
  try {
    const mesh = meshBrushes(message?.request);
    const reply: CsgWorkerReply = {
      id,
      vertices: mesh.vertices,
      normals: mesh.normals,
      indices: mesh.indices,
      vertexMaterials: mesh.vertexMaterials,
      bounds: message!.request!.bounds!,
      timing: { ...mesh.timing, totalMs: performance.now() - start },
    };
    scope.postMessage(reply, [
      mesh.vertices.buffer,
      mesh.normals.buffer,
      mesh.indices.buffer,
      mesh.vertexMaterials.buffer,
    ]);
  } catch (error) {
    const detail = error instanceof Error ? error.message : String(error);
    scope.postMessage({ id, error: `${CSG_WORKER_ERROR}: ${detail}` }, []);
  }
};
