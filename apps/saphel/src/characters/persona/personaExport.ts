// Exporting a persona as a ".per" file. Inside the desktop host the web view
// has no downloads of its own: the host's "Save as" dialog asks where, and
// the file is written there. In a browser it is an ordinary download.
import { useSettingsStore } from "../../frame/settings/useSettingsStore";
import { isDesktop } from "../../host/isDesktop";
import { loadDialog, loadFs } from "../../host/plugins";
import { join } from "../../workspace/hostBackend";
import { personaExportFileName, serializePersona } from "./personaDocument";
import type { PersonaRecord } from "./personaRecord";

export const EXPORT_DIALOG_TITLE = "Export Persona";

export type ExportOutcome =
  { status: "saved"; path: string } | { status: "downloaded"; fileName: string } | { status: "cancelled" };

const message = (error: unknown) => (error instanceof Error ? error.message : String(error));

async function saveThroughHost(text: string, fileName: string): Promise<ExportOutcome> {
  // The dialog starts in the workspace folder; a separator in a name would make the suggestion a path.
  const suggestion = fileName.replace(/[/\\]/g, "-");
  const root = useSettingsStore.getState().workspacePath;
  let path: string | null;
  try {
    const dialog = await loadDialog();
    path = await dialog.saveFile({
      title: EXPORT_DIALOG_TITLE,
      defaultPath: root ? join(root, suggestion) : suggestion,
      filters: [{ name: "Persona", extensions: ["per"] }],
    });
  } catch (error) {
    throw new Error(`Could not open the save dialog: ${message(error)}`, { cause: error });
  }
  if (path === null) return { status: "cancelled" };
  try {
    const fs = await loadFs();
    await fs.writeTextFile(path, text);
  } catch (error) {
    throw new Error(`Could not export the persona to ${path}: ${message(error)}`, { cause: error });
  }
  return { status: "saved", path };
}

function download(text: string, fileName: string): ExportOutcome {
  const url = URL.createObjectURL(new Blob([text], { type: "application/json" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.style.display = "none";
  document.body.append(link);
  link.click();
  link.remove();
  // The download has taken the data by the time this runs.
  setTimeout(() => URL.revokeObjectURL(url), 10_000);
  return { status: "downloaded", fileName };
}

/** Offers the persona's ".per" text under its export name; nothing is written to the workspace. */
export function downloadPersonaFile(record: PersonaRecord): Promise<ExportOutcome> {
  const text = serializePersona(record);
  const fileName = personaExportFileName(record);
  return isDesktop() ? saveThroughHost(text, fileName) : Promise.resolve(download(text, fileName));
}
