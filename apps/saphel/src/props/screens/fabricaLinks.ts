// What the prop maker asks of the apps around it: the world, for a prop made
// or changed in place on the map, and the characters, for a persona's token.
// The shell gives these links; the world and the characters own the flows.
import type { FabricaRecord } from "../fabricaRecord";

export interface FabricaLinks {
  /** Whether a map is open in the world (a hook). */
  useMapOpen(): boolean;
  /** While `active`, the world's preview follows the edited prop (a hook). */
  useWorldPreview(active: boolean): void;
  clearWorldPreview(): void;
  /** Puts the prop on the map; throws the reason when the map refuses it. */
  placeInWorld(record: FabricaRecord): void;
  /** Writes the prop as the token of the persona it was made for, open or not. */
  givePersonaToken(personaId: string, record: FabricaRecord): Promise<void>;
}
