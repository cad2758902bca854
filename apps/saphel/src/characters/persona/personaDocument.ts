// The ".per" document: {version "1.0", persona}, as the persona files in the
// workspace hold it and as personae travel between users.
import { formatDocument } from "../../workspace/documentFormat";
import type { PersonaRecord } from "./personaRecord";
import { personaFromJson } from "./personaShape";

export const PERSONA_FILE_VERSION = "1.0";
export const PERSONA_EXTENSION = ".per";

export interface PersonaDocument {
  version: string;
  persona: PersonaRecord;
}

export function serializePersona(record: PersonaRecord): string {
  const document: PersonaDocument = { version: PERSONA_FILE_VERSION, persona: record };
  return formatDocument(document);
}

/** The document's `version` as found (undefined when there is none) and its `persona`, unchecked. */
export function readPersonaDocument(text: string): { version: unknown; persona: unknown } {
  let document: unknown;
  try {
    document = JSON.parse(text);
  } catch (error) {
    throw new Error(`The file is not valid JSON (${error instanceof Error ? error.message : String(error)})`, {
      cause: error,
    });
  }
  if (typeof document !== "object" || document === null || Array.isArray(document))
    return { version: undefined, persona: undefined };
  const { version, persona } = document as Record<string, unknown>;
  return { version, persona };
}

/** The persona of a ".per" text of version "1.0", checked and filled with defaults; any other version is refused. */
export function parsePersonaFile(text: string): PersonaRecord {
  const { version, persona } = readPersonaDocument(text);
  if (version !== PERSONA_FILE_VERSION) throw new Error(`Unsupported .per file version: ${String(version)}`);
  return personaFromJson(persona);
}

/**
 * The name an export offers: the nomen as it is, then "-" and the cognomen
 * with each run of blanks made one "-" (Rook, "of the Wind": Rook-of-the-Wind.per).
 */
export function personaExportFileName(record: Pick<PersonaRecord, "name">): string {
  const { nomen, cognomen } = record.name;
  return `${nomen}${cognomen ? `-${cognomen.replace(/\s+/g, "-")}` : ""}${PERSONA_EXTENSION}`;
}
