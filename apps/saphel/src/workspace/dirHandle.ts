// The part of the web view's directory-handle interface the browser back-end uses.

export interface WorkspaceWritable {
  write(data: string): Promise<void>;
  close(): Promise<void>;
  abort?(reason?: unknown): Promise<void>;
}

export interface WorkspaceFileHandle {
  readonly kind: "file";
  readonly name: string;
  getFile(): Promise<Blob>;
  createWritable(options?: { keepExistingData?: boolean }): Promise<WorkspaceWritable>;
}

export type PermissionAnswer = "granted" | "denied" | "prompt";

export interface WorkspaceDirHandle {
  readonly kind: "directory";
  readonly name: string;
  getDirectoryHandle(name: string, options?: { create?: boolean }): Promise<WorkspaceDirHandle>;
  getFileHandle(name: string, options?: { create?: boolean }): Promise<WorkspaceFileHandle>;
  removeEntry(name: string, options?: { recursive?: boolean }): Promise<void>;
  values(): AsyncIterable<WorkspaceDirHandle | WorkspaceFileHandle>;
  queryPermission?(descriptor: { mode: "read" | "readwrite" }): Promise<PermissionAnswer>;
  requestPermission?(descriptor: { mode: "read" | "readwrite" }): Promise<PermissionAnswer>;
}
