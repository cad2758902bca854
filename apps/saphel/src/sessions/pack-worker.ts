// The pack worker: bytes are answered with their packed text, or with why
// they could not be packed.
import { packBytes } from "./packedText";
import type { PackReply } from "./packWorker";

interface WorkerScope {
  onmessage: ((event: MessageEvent<Uint8Array<ArrayBuffer>>) => void) | null;
  postMessage(message: PackReply): void;
}

const scope = self as unknown as WorkerScope;

scope.onmessage = (event) => {
  packBytes(event.data).then(
    (packed) => scope.postMessage({ packed }),
    (error: unknown) => scope.postMessage({ error: error instanceof Error ? error.message : String(error) }),
  );
};
