// What the sign-in screen needs of the workspace: whether this page can use
// one at all, restoring it at start and choosing a folder.
import { isWorkspaceSupported, pickWorkspaceFolder } from "../../workspace/workspaceAccess";
import { useSettingsStore } from "../settings/useSettingsStore";

const supported = isWorkspaceSupported();

export const workspaceForSignIn = {
  isSupported: (): boolean => supported,
  init: async (): Promise<void> => {},
  openWorkspace: async (): Promise<void> => {
    try {
      const choice = await pickWorkspaceFolder();
      if (choice) await useSettingsStore.getState().setWorkspacePath(choice.path);
    } catch (failure) {
      console.error("[Workspace] Choosing a folder failed:", failure);
    }
  },
};
