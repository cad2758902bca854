// The mesh worker: every message is one mesh request and gets exactly one
// reply, its four arrays transferred. A request that cannot be served gets an
// error reply for that request alone; the worker keeps serving. Requests wait
// for the worker's own solid-geometry module, loaded as the worker starts;
// where it cannot load, every request is sampled and marched instead.
import type { CsgWorkerReply } from "./csgMessages";
import { serveMeshRequest } from "./serveMeshRequest";
import { loadSolidModule } from "./solidModule";

interface WorkerScope {
  onmessage: ((event: MessageEvent<unknown>) => void) | null;
  postMessage(message: CsgWorkerReply, transfer: Transferable[]): void;
}

const scope = self as unknown as WorkerScope;

const solids = loadSolidModule().catch((error: unknown) => {
  console.error("[csg-mesh-worker] The solid-geometry module did not load; meshing by sampling:", error);
  return null;
});

scope.onmessage = (event) => {
  const start = performance.now();
  // Every request waits on the same load, so replies keep the order of their requests.
  void solids.then((module) => {
    const { reply, transfer } = serveMeshRequest(event.data, start, module);
    scope.postMessage(reply, transfer);
  });
};
