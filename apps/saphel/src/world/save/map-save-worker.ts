// The map-save worker: every message is one captured map, answered with the
// parts of its file's text and then their count, or with an error.
import { answerMapSave, createMapSaveFormatter } from "./mapSaveFormatter";
import type { MapSaveReply, MapSaveRequest } from "./saveMessages";

interface WorkerScope {
  onmessage: ((event: MessageEvent<MapSaveRequest>) => void) | null;
  postMessage(message: MapSaveReply, transfer?: Transferable[]): void;
}

const scope = self as unknown as WorkerScope;
const formatter = createMapSaveFormatter();

scope.onmessage = (event) =>
  answerMapSave(formatter, event.data, (reply, transfer) => scope.postMessage(reply, transfer ?? []));
