// The prop maker, tied to the world (a prop made or changed in place on the
// map) and to the characters (a persona's token). Loaded when first opened.
import { givePersonaToken } from "../characters";
import { FabricatorSatellite, type FabricaLinks } from "../props";
import { clearWorldPreview, placeFabricaInWorld, useWorldMapOpen, useWorldPreview } from "../world";

export const FABRICA_LINKS: FabricaLinks = {
  useMapOpen: useWorldMapOpen,
  useWorldPreview,
  clearWorldPreview,
  placeInWorld: placeFabricaInWorld,
  givePersonaToken,
};

export function FabricatorPanel() {
  return <FabricatorSatellite links={FABRICA_LINKS} />;
}
