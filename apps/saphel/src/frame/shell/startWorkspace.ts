// The shell restores the workspace when it mounts.
// Until the workspace store is merged there is no workspace to restore.
export async function startWorkspace(): Promise<void> {}
