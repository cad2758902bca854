// The translucent preview of a whole prop, shown while it is designed: its
// primitives (each in the look of its operation), its paper display or a
// placeholder box, its meeple base, and the selection ring under it. A
// preview is never updated in place (apart from its ring): its owner builds
// a new one after each change and releases the old one with
// `disposeObjectTree`.
import { BoxGeometry, Group, Mesh } from "three";
import { isMeepleType, isPaperType, isSculptedType, type FabricaRecord } from "../fabricaRecord";
import { buildMeepleBaseGeometry } from "./meepleBase";
import { buildPaperDisplay, sideImage } from "./paperDisplay";
import { NEUTRAL_GREY, PLACEHOLDER_VIOLET, applyGhostLook, lookMaterial } from "./previewLooks";
import { buildPrimitiveMeshes } from "./safePrimitiveMeshes";
import { MEEPLE_BASE } from "./contentBox";
import { createSelectionRing } from "./selectionRing";

export const FABRICA_PREVIEW = "fabrica-preview";
export const PLACEHOLDER = "placeholder";

function placeholder(length: number, height: number, width: number, violet: boolean): Mesh {
  const box = new Mesh(
    new BoxGeometry(length, height, width),
    violet
      ? lookMaterial({ color: PLACEHOLDER_VIOLET, wireframe: true, opacity: 0.3, glow: 0.2 })
      : lookMaterial({ color: NEUTRAL_GREY, opacity: 0.3, glow: 0.3 }),
  );
  box.name = PLACEHOLDER;
  box.position.y = height / 2;
  return box;
}

/** The base of a meeple in its own colour, standing on y = 0. */
export function meepleBaseMesh(record: FabricaRecord, look: "ghost" | "solid"): Mesh | null {
  if (!isMeepleType(record.type) || !record.meeple) return null;
  const { baseShape, baseColor, baseHeight } = record.meeple;
  const material =
    look === "ghost" ? lookMaterial({ color: baseColor, opacity: 0.6, glow: 0.2 }) : lookMaterial({ color: baseColor });
  if (look === "solid") {
    material.roughness = 0.8;
    material.metalness = 0.2;
  }
  const base = new Mesh(
    buildMeepleBaseGeometry(baseShape, baseHeight, record.size.length, record.size.width),
    material,
  );
  base.name = MEEPLE_BASE;
  base.position.y = baseHeight / 2;
  return base;
}

/**
 * The ghost preview group "fabrica-preview" of the record. A primitive that
 * cannot be built shows as a wireframe box; the failures are listed in the
 * group's user data `buildErrors`.
 */
export function createFabricaPreview(record: FabricaRecord): Group {
  const group = new Group();
  group.name = FABRICA_PREVIEW;
  group.userData = { type: FABRICA_PREVIEW, fabricaId: record.id };
  const { length, width, height } = record.size;

  if (isSculptedType(record.type) && record.sculpted) {
    const primitives = record.sculpted.primitives;
    if (primitives.length === 0) {
      group.add(placeholder(length * 0.5, height * 0.5, width * 0.5, true));
    } else {
      const { meshes, errors } = buildPrimitiveMeshes(primitives);
      meshes.forEach((mesh, i) => {
        applyGhostLook(mesh, primitives[i].operation);
        group.add(mesh);
      });
      if (errors.length > 0) group.userData.buildErrors = errors;
    }
  } else if (isPaperType(record.type) && record.paper && sideImage(record, "front")) {
    buildPaperDisplay(group, record, "ghost");
  } else {
    group.add(placeholder(length, height, width, false));
  }

  const base = meepleBaseMesh(record, "ghost");
  if (base) {
    for (const child of group.children) child.position.y += record.meeple!.baseHeight;
    group.add(base);
  }
  group.add(createSelectionRing(group, record));
  return group;
}
