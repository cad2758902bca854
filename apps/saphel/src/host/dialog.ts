// Client of the host's dialog plugin. Loaded on first use (see plugins.ts).
import { invoke } from "./invoke";
import { dialogWire, type SaveDialogOptions } from "./pluginWire";

export type { SaveDialogOptions };

/** Opens the folder picker; the chosen path, or null when cancelled or not a path. */
export async function openFolder(title: string): Promise<string | null> {
  const wire = dialogWire.openFolder(title);
  const answer = await invoke<unknown>(wire.command, wire.args);
  return typeof answer === "string" ? answer : null;
}

/** Opens the "Save as" dialog; the chosen path, or null when cancelled. */
export async function saveFile(options: SaveDialogOptions): Promise<string | null> {
  const wire = dialogWire.saveFile(options);
  const answer = await invoke<unknown>(wire.command, wire.args);
  return typeof answer === "string" && answer !== "" ? answer : null;
}
