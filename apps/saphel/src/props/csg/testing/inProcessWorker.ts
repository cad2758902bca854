// Test helper: a mesh worker that serves requests in this thread with the
// worker's own code, one at a time in arrival order, each reply a task later
// (as a real worker's message would arrive). Never imported by the page.
import type { CsgWorkerReply, CsgWorkerRequest } from "../../mesh/csgMessages";
import { serveMeshRequest } from "../../mesh/serveMeshRequest";
import type { MeshWorkerLike } from "../CSGWorker";

export interface InProcessWorker extends MeshWorkerLike {
  requests: CsgWorkerRequest[];
  terminated: boolean;
}

export function inProcessWorker(): InProcessWorker {
  const worker: InProcessWorker = {
    onmessage: null,
    onerror: null,
    onmessageerror: null,
    requests: [],
    terminated: false,
    postMessage(message) {
      const copy = structuredClone(message);
      worker.requests.push(copy);
      const { reply } = serveMeshRequest(copy, performance.now());
      setTimeout(() => {
        if (!worker.terminated) worker.onmessage?.({ data: reply } as MessageEvent<CsgWorkerReply>);
      }, 0);
    },
    terminate() {
      worker.terminated = true;
    },
  };
  return worker;
}
