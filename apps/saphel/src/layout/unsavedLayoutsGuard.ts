// Layout documents live only in this page's memory: while any exists, the
// page asks before it is closed or reloaded.
import type { StoreApi } from "zustand";

interface LayoutsHolder {
  documents: readonly unknown[];
  currentDocument: unknown;
}

export function hasUnsavedLayouts(state: LayoutsHolder): boolean {
  return state.documents.length > 0 || state.currentDocument !== null;
}

function warnBeforeUnload(event: BeforeUnloadEvent) {
  event.preventDefault();
  // Older engines (WebKit among them) ask only when returnValue is set.
  event.returnValue = "";
}

/** Keeps a beforeunload warning installed exactly while layouts exist; returns its removal. */
export function guardUnsavedLayouts(
  store: Pick<StoreApi<LayoutsHolder>, "getState" | "subscribe">,
  target: EventTarget,
) {
  let installed = false;
  const sync = (state: LayoutsHolder) => {
    const wanted = hasUnsavedLayouts(state);
    if (wanted === installed) return;
    installed = wanted;
    if (wanted) target.addEventListener("beforeunload", warnBeforeUnload as EventListener);
    else target.removeEventListener("beforeunload", warnBeforeUnload as EventListener);
  };
  sync(store.getState());
  const unsubscribe = store.subscribe(sync);
  return () => {
    unsubscribe();
    target.removeEventListener("beforeunload", warnBeforeUnload as EventListener);
    installed = false;
  };
}
