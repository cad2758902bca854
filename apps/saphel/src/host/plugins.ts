// The plugin clients, each loaded on first use and kept for the life of the page.
type FsClient = typeof import("./fs");
type StoreClient = typeof import("./store");
type DialogClient = typeof import("./dialog");

let fsClient: Promise<FsClient> | null = null;
let storeClient: Promise<StoreClient> | null = null;
let dialogClient: Promise<DialogClient> | null = null;

export function loadFs(): Promise<FsClient> {
  fsClient ??= import("./fs");
  return fsClient;
}

export function loadStore(): Promise<StoreClient> {
  storeClient ??= import("./store");
  return storeClient;
}

export function loadDialog(): Promise<DialogClient> {
  dialogClient ??= import("./dialog");
  return dialogClient;
}
