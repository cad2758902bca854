// The page's live session as the world store sees it: the app's connection
// state says whether this page hosts or has joined, the session store sends.
import { useAppStore } from "../../frame/apps/useAppStore";
import { useP2PStore } from "../../sessions";
import type { WorldSession } from "../store/mundusState";

export const pageSession: WorldSession = {
  status: () => useAppStore.getState().connection.status,
  send: (type, payload, to) => useP2PStore.getState().sendData(type, payload, to),
};

/** No session: for stores of tests and benchmarks that play no part in one. */
export const noSession: WorldSession = {
  status: () => "disconnected",
  send: () => {},
};
