// What the ZORAZ dialogs accept: the campaign id preview, the session code
// field, and the typed confirmation of a deletion.
import { slugifyFabulaName } from "../../frame/campaigns/fabulaRecord";

export const CLAVIS_LENGTH = 4;

/** The id a campaign of this name will get: owner (or "local"), ":" and the slug. */
export function fabulaIdPreview(name: string, userId: string | null | undefined): string {
  return `${userId || "local"}:${slugifyFabulaName(name)}`;
}

export function canCreateFabula(name: string): boolean {
  return name.trim() !== "";
}

/** Every edit of the code field: upper case, at most four characters. */
export function clavisFieldText(typed: string): string {
  return Array.from(typed.toUpperCase()).slice(0, CLAVIS_LENGTH).join("");
}

export function canSubmitClavis(code: string): boolean {
  return Array.from(code).length === CLAVIS_LENGTH;
}

/** A deletion is confirmed only by the campaign's exact name. */
export function deletionConfirmed(typed: string, name: string): boolean {
  return typed === name;
}
