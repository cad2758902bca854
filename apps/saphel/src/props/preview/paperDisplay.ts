// How a paper prop shows: its front picture on an upright card, with the
// other sides' pictures kept beside it, and hidden flat cards for the top and
// bottom pictures. In the ghost look every side is translucent and glows.
import { Mesh, MeshStandardMaterial, PlaneGeometry, type Group } from "three";
import { PAPER_SIDES, type FabricaRecord, type PaperSide } from "../fabricaRecord";
import { isPropImageUrl } from "../propImages";
import { GHOST_OPACITY, HIGHLIGHT, NEUTRAL_GREY, PAPER_WHITE, lookMaterial, setGlow } from "./previewLooks";
import { propTexture } from "./propTextures";

export type PaperLook = "ghost" | "solid";

/** The six side materials; top and bottom only when they have a picture. */
export type PaperMaterials = Record<PaperSide, MeshStandardMaterial | null>;

/** The picture of a side, or null when it has none that may be shown. */
export function sideImage(record: FabricaRecord, side: PaperSide): string | null {
  const value = record.paper?.[side];
  return isPropImageUrl(value) ? value : null;
}

function sideMaterial(image: string | null, look: PaperLook): MeshStandardMaterial {
  const material = lookMaterial({ color: image ? 0xffffff : PAPER_WHITE, bothSides: true });
  material.transparent = true;
  if (image) {
    material.map = propTexture(image, material);
    material.alphaTest = 0.1;
  }
  if (look === "ghost") {
    material.opacity = GHOST_OPACITY;
    setGlow(material, HIGHLIGHT, 0.2);
  }
  return material;
}

/** Adds the paper display of the record to the group. */
export function buildPaperDisplay(group: Group, record: FabricaRecord, look: PaperLook): void {
  const { length, width, height } = record.size;
  const images = Object.fromEntries(PAPER_SIDES.map((side) => [side, sideImage(record, side)])) as Record<
    PaperSide,
    string | null
  >;
  if (look === "solid" && !images.front) {
    const blank = new Mesh(new PlaneGeometry(length, height), lookMaterial({ color: NEUTRAL_GREY, bothSides: true }));
    blank.position.y = height / 2;
    group.add(blank);
    return;
  }
  const front = sideMaterial(images.front, look);
  const materials: PaperMaterials = {
    front,
    back: sideMaterial(images.back, look),
    left: sideMaterial(images.left ?? images.front, look),
    right: sideMaterial(images.right ?? images.left ?? images.front, look),
    top: images.top ? sideMaterial(images.top, look) : null,
    bottom: images.bottom ? sideMaterial(images.bottom, look) : null,
  };
  const display = new Mesh(new PlaneGeometry(length, height), front);
  display.name = "paper-display";
  display.position.y = height / 2;
  display.userData = { paperMaterials: materials, isPaperMeeple: true };
  group.add(display);

  for (const [side, turn, flag] of [
    ["top", -Math.PI / 2, "isPaperTop"],
    ["bottom", Math.PI / 2, "isPaperBottom"],
  ] as const) {
    const material = materials[side];
    if (!material) continue;
    const card = new Mesh(new PlaneGeometry(length, width), material);
    card.name = `paper-${side}`;
    card.position.y = height / 2;
    card.rotation.x = turn;
    card.visible = false;
    card.userData = { [flag]: true };
    group.add(card);
  }
  group.userData.isPaperMeepleGroup = true;
  group.userData.paperConfig = {
    hasBack: images.back !== null,
    hasLeft: images.left !== null,
    hasRight: images.right !== null,
    hasTop: images.top !== null,
    hasBottom: images.bottom !== null,
  };
}
