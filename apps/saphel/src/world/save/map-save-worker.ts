// The map-save worker: a captured map is answered with its text's part count
// once made (or an error), and each ask for its next part with that part.
import { createMapSaveServer, createMapSaveFormatter } from "./mapSaveFormatter";
import type { MapSaveMessage, MapSaveReply } from "./saveMessages";

interface WorkerScope {
  onmessage: ((event: MessageEvent<MapSaveMessage>) => void) | null;
  postMessage(message: MapSaveReply, transfer?: Transferable[]): void;
}

const scope = self as unknown as WorkerScope;
const serve = createMapSaveServer(createMapSaveFormatter());

scope.onmessage = (event) => serve(event.data, (reply, transfer) => scope.postMessage(reply, transfer ?? []));
