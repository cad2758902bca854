// A prop made in the prop maker as a persona's token.
import { fabricaData, type FabricaRecord } from "../../props";
import { usePersonaStore } from "../store/usePersonaStore";

/**
 * The token travels inside the file of the persona it was made for, whether
 * or not that persona's sheet is open; no prop file is written.
 */
export async function givePersonaToken(personaId: string, record: FabricaRecord): Promise<void> {
  await usePersonaStore.getState().deliverMeeple(personaId, record.id, fabricaData(record));
}
