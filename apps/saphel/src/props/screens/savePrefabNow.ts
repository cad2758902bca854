// Saving the prop being edited as a prefab, for the editors' Save buttons:
// without a workspace there is nowhere to write, which is a failure the user
// sees, never a silent success.
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { NO_WORKSPACE } from "../store/propDocument";
import { useFabricaStore } from "../store/useFabricaStore";

export { NO_WORKSPACE };

export async function savePrefabNow(): Promise<void> {
  const fabrica = useFabricaStore.getState();
  if (!fabrica.current) return;
  // The list shows the workspace open now; a new prop is written into it, a
  // prop read from a file back into its own workspace.
  const workspacePath = useWorkspaceStore.getState().workspacePath;
  if (!workspacePath) throw new Error(NO_WORKSPACE);
  if (fabrica.workspacePath !== workspacePath) fabrica.setWorkspace(workspacePath);
  await fabrica.savePrefab();
}
