// The mesh worker: every message is one mesh request and gets exactly one
// reply, its four arrays transferred. A request that cannot be served gets an
// error reply for that request alone; the worker keeps serving.
import type { CsgWorkerReply } from "./csgMessages";
import { serveMeshRequest } from "./serveMeshRequest";

interface WorkerScope {
  onmessage: ((event: MessageEvent<unknown>) => void) | null;
  postMessage(message: CsgWorkerReply, transfer: Transferable[]): void;
}

const scope = self as unknown as WorkerScope;

scope.onmessage = (event) => {
  const { reply, transfer } = serveMeshRequest(event.data, performance.now());
  scope.postMessage(reply, transfer);
};
