// A prop made in the prop maker as the open persona's token.
import { fabricaData, type FabricaRecord } from "../../props";
import { usePersonaStore } from "../store/usePersonaStore";

/** The token travels inside the persona; no prop file is written. */
export function givePersonaToken(record: FabricaRecord): void {
  usePersonaStore.getState().setMeeple(record.id, fabricaData(record));
}
