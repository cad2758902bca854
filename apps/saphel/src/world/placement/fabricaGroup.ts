// The scene group of a placed prop, built from its record the same way
// wherever it is placed (on this page, on every player, after a reload):
// sculpted props as one mesh per primitive (later one solid), paper props as
// a picture card, tokens on their base; the whole centred horizontally on
// the group's origin, which stands on the prop's base point.
import {
  Box3,
  DoubleSide,
  Group,
  Mesh,
  MeshStandardMaterial,
  PlaneGeometry,
  type BufferGeometry,
  type Material,
  type Object3D,
} from "three";
import {
  isMeepleType,
  isPaperType,
  isSculptedType,
  type FabricaRecord,
  combinedColor,
  createPrimitiveMesh,
  disposeObjectTree,
  primitiveMaterial,
  buildMeepleBaseGeometry,
  propTexture,
} from "../../props";

export const FABRICA_GROUP_PREFIX = "fabrica_";
export const SELECTED_GLOW = 0x333366;

/** What the builder remembers on the group for the solid that replaces its primitives later. */
interface GroupLayout {
  type: "fabrica";
  fabricaId: string;
  /** How far the content was shifted to centre it (subtracted from x and z). */
  centre: { x: number; z: number };
  baseHeight: number;
}

function layoutOf(group: Object3D): GroupLayout {
  return group.userData as GroupLayout;
}

function paperCard(record: FabricaRecord): Mesh | null {
  const { length, height } = record.size;
  const material = new MeshStandardMaterial({ side: DoubleSide, transparent: true, alphaTest: 0.1 });
  const texture = propTexture(record.paper?.front, material);
  if (!texture) {
    material.dispose();
    return null;
  }
  material.map = texture;
  const card = new Mesh(new PlaneGeometry(length, height), material);
  card.name = "paper-display";
  card.position.y = height / 2;
  return card;
}

function meepleBase(record: FabricaRecord): Mesh | null {
  if (!isMeepleType(record.type) || !record.meeple) return null;
  const { baseShape, baseColor, baseHeight } = record.meeple;
  const base = new Mesh(
    buildMeepleBaseGeometry(baseShape, baseHeight, record.size.length, record.size.width),
    new MeshStandardMaterial({ color: baseColor }),
  );
  base.name = "meeple-base";
  base.position.y = baseHeight / 2;
  return base;
}

/**
 * The group "fabrica_<id>" of a prop, at the origin, unscaled. A primitive
 * that cannot be built (a sketched shape before the inflation module is
 * there) fails the whole build, and nothing is left behind.
 */
export function buildFabricaGroup(record: FabricaRecord, id: string): Group {
  const group = new Group();
  try {
    if (isSculptedType(record.type) && record.sculpted) {
      for (const primitive of record.sculpted.primitives) group.add(createPrimitiveMesh(primitive));
    } else if (isPaperType(record.type)) {
      const card = paperCard(record);
      if (card) group.add(card);
    }
    const base = meepleBase(record);
    const baseHeight = base ? record.meeple!.baseHeight : 0;
    if (base) {
      for (const child of group.children) child.position.y += baseHeight;
      group.add(base);
    }
    group.updateMatrixWorld(true);
    const box = new Box3().setFromObject(group);
    const centre = box.isEmpty() ? { x: 0, z: 0 } : { x: (box.min.x + box.max.x) / 2, z: (box.min.z + box.max.z) / 2 };
    for (const child of group.children) {
      child.position.x -= centre.x;
      child.position.z -= centre.z;
    }
    group.name = FABRICA_GROUP_PREFIX + id;
    const layout: GroupLayout = { type: "fabrica", fabricaId: id, centre, baseHeight };
    group.userData = layout;
    group.traverse((node) => {
      node.castShadow = true;
      node.receiveShadow = true;
    });
    return group;
  } catch (error) {
    disposeObjectTree(group);
    throw error;
  }
}

/**
 * Puts the prop's combined solid in place of its primitive meshes (those
 * that take no part in the solid stay, as does the base): on the base and
 * shifted by the group's centring, like the meshes it replaces.
 */
export function placeSolid(group: Group, record: FabricaRecord, geometry: BufferGeometry): Mesh {
  const primitives = record.sculpted?.primitives ?? [];
  const replaced = new Set(primitives.filter((p) => p.operation !== "none").map((p) => p.id));
  for (const child of [...group.children]) {
    if (!replaced.has(child.name)) continue;
    child.removeFromParent();
    disposeObjectTree(child);
  }
  const { centre, baseHeight } = layoutOf(group);
  const solid = new Mesh(geometry, primitiveMaterial(combinedColor(primitives)));
  solid.name = "csg-result";
  solid.castShadow = true;
  solid.receiveShadow = true;
  solid.position.set(-centre.x, baseHeight, -centre.z);
  group.add(solid);
  return solid;
}

function materialsOf(group: Object3D): Material[] {
  const out: Material[] = [];
  group.traverse((node) => {
    const mesh = node as Partial<Mesh>;
    if (!mesh.isMesh || !mesh.material) return;
    out.push(...(Array.isArray(mesh.material) ? mesh.material : [mesh.material]));
  });
  return out;
}

/** Gives every material of the group the selection glow, or takes it away. */
export function setGlow(group: Object3D, on: boolean): void {
  for (const material of materialsOf(group)) {
    const emissive = (material as Partial<MeshStandardMaterial>).emissive;
    emissive?.setHex(on ? SELECTED_GLOW : 0);
  }
}

/** Applies a prop's opacity to every material: translucent below 1 (a picture card stays so). */
export function setOpacity(group: Object3D, opacity: number): void {
  for (const material of materialsOf(group)) {
    material.transparent = opacity < 1 || material.alphaTest > 0;
    material.opacity = opacity;
    material.needsUpdate = true;
  }
}

/** Takes the group out of the scene and releases its geometries, materials and pictures. */
export function disposeFabricaGroup(group: Object3D): void {
  group.removeFromParent();
  disposeObjectTree(group);
}
