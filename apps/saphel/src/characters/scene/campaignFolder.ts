// The folder of a campaign inside the workspace: "fabulae/" and one folder
// name. A campaign path from a file or a peer never names anything else.
import { FABULAE_FOLDER, isSafeFabulaStem } from "../../frame/campaigns/fabulaRecord";
import { join } from "../../workspace/hostBackend";
import { NO_WORKSPACE_OPEN } from "../persona/personaFiles";

export function campaignFolder(workspacePath: string, campaignPath: string): string {
  if (typeof workspacePath !== "string" || workspacePath === "") throw new Error(NO_WORKSPACE_OPEN);
  const prefix = `${FABULAE_FOLDER}/`;
  if (
    typeof campaignPath !== "string" ||
    !campaignPath.startsWith(prefix) ||
    !isSafeFabulaStem(campaignPath.slice(prefix.length))
  ) {
    throw new Error(
      `Invalid campaign path ${JSON.stringify(campaignPath)}: "${prefix}" and one folder name are required`,
    );
  }
  return join(workspacePath, campaignPath);
}
