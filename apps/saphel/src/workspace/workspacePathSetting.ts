// Where the chosen workspace folder is remembered. The settings store (which
// sits above the workspace) provides it when it is created; until then the
// path lives in memory only.

export interface WorkspacePathSetting {
  read(): string | null;
  save(path: string | null): Promise<void>;
}

let memoryPath: string | null = null;
const inMemory: WorkspacePathSetting = {
  read: () => memoryPath,
  save: async (path) => {
    memoryPath = path;
  },
};

let current: WorkspacePathSetting = inMemory;

export function provideWorkspacePathSetting(setting: WorkspacePathSetting): void {
  current = setting;
}

export function workspacePathSetting(): WorkspacePathSetting {
  return current;
}
