// The browser back-end's chosen folder, kept between runs: IndexedDB
// database "tovrinsaphel-workspace", store "handles", key "workspace".
import type { WorkspaceDirHandle } from "./dirHandle";

export const HANDLE_DB = "tovrinsaphel-workspace";
const STORE = "handles";
const KEY = "workspace";

function openDatabase(): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(HANDLE_DB, 1);
    request.onupgradeneeded = () => {
      if (!request.result.objectStoreNames.contains(STORE)) request.result.createObjectStore(STORE);
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

export async function saveWorkspaceHandle(handle: WorkspaceDirHandle): Promise<void> {
  const db = await openDatabase();
  try {
    await new Promise<void>((resolve, reject) => {
      const tx = db.transaction(STORE, "readwrite");
      tx.objectStore(STORE).put(handle, KEY);
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error ?? new Error("The workspace handle was not saved"));
    });
  } finally {
    db.close();
  }
}

export async function loadWorkspaceHandle(): Promise<WorkspaceDirHandle | undefined> {
  const db = await openDatabase();
  try {
    return await new Promise<WorkspaceDirHandle | undefined>((resolve, reject) => {
      const request = db.transaction(STORE, "readonly").objectStore(STORE).get(KEY);
      request.onsuccess = () => resolve((request.result as WorkspaceDirHandle | undefined) ?? undefined);
      request.onerror = () => reject(request.error);
    });
  } finally {
    db.close();
  }
}

/** Whether read-write access is granted, asking the user when it is not yet. */
export async function ensureHandlePermission(handle: WorkspaceDirHandle): Promise<boolean> {
  const mode = { mode: "readwrite" as const };
  if (!handle.queryPermission) return true;
  if ((await handle.queryPermission(mode)) === "granted") return true;
  if (!handle.requestPermission) return false;
  return (await handle.requestPermission(mode)) === "granted";
}
