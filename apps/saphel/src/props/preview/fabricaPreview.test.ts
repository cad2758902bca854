// The ghost preview of a prop: what it holds by type, the looks by
// operation, the paper sides' fall-backs, the meeple base and the ring.
import {
  Box3,
  Group,
  Mesh,
  Vector3,
  type BufferGeometry,
  type CylinderGeometry,
  type MeshStandardMaterial,
} from "three";
import { describe, expect, it, vi } from "vitest";
import { createFabricaRecord, type FabricaRecord } from "../fabricaRecord";
import { disposeObjectTree } from "../shapes/primitiveMesh";
import { samplePrimitive } from "../testing/samplePrimitive";
import { createFabricaPreview } from "./fabricaPreview";
import { buildMeepleBaseGeometry } from "./meepleBase";
import { buildPaperDisplay, type PaperMaterials } from "./paperDisplay";
import { livePropTextureCount, propTexturePicture } from "./propTextures";
import { refreshSelectionRing } from "./selectionRing";

const FRONT = "data:image/png;base64,iVBORw0KGgo=";
const LEFT = "data:image/jpeg;base64,/9j/4AAQ";
const BACK = "data:image/webp;base64,UklGRg==";
const TOP = "data:image/gif;base64,R0lGODlh";

const child = (group: Group, name: string) => group.getObjectByName(name) as Mesh;
const boxOf = (mesh: Mesh) => new Box3().setFromObject(mesh);
const material = (mesh: Mesh) => mesh.material as MeshStandardMaterial;
const ringRadii = (ring: Mesh) => {
  const p = (ring.geometry as BufferGeometry & { parameters: { innerRadius: number; outerRadius: number } }).parameters;
  return [p.innerRadius, p.outerRadius];
};

function paper(type: "paper-meeple" | "paper-object", sides: FabricaRecord["paper"]): FabricaRecord {
  const record = createFabricaRecord(type);
  record.paper = sides;
  return record;
}

describe("ghost preview", () => {
  it("shows a new sculpted token as a violet box on a round base inside its ring", () => {
    const record = createFabricaRecord("sculpted-meeple");
    const preview = createFabricaPreview(record);
    preview.updateMatrixWorld(true);
    expect(preview.name).toBe("fabrica-preview");
    expect(preview.userData).toEqual({ type: "fabrica-preview", fabricaId: record.id });

    const box = boxOf(child(preview, "placeholder"));
    expect(box.getSize(new Vector3()).toArray()).toEqual([0.5, 1, 0.5]);
    expect(box.min.y).toBeCloseTo(0.1);
    expect(material(child(preview, "placeholder")).wireframe).toBe(true);
    expect(material(child(preview, "placeholder")).color.getHex()).toBe(0x666688);
    expect(material(child(preview, "placeholder")).opacity).toBe(0.3);

    const base = child(preview, "meeple-base");
    expect((base.geometry as CylinderGeometry).parameters).toMatchObject({ radiusTop: 0.5, radialSegments: 32 });
    expect(boxOf(base).min.y).toBeCloseTo(0);
    expect(boxOf(base).max.y).toBeCloseTo(0.1);

    const ring = child(preview, "selection-ring");
    const [inner, outer] = ringRadii(ring);
    expect(inner).toBeCloseTo(0.3);
    expect(outer).toBeCloseTo(0.345);
    expect(ring.position.toArray()).toEqual([0, 0.02, 0]);
    expect(preview.children.map((c) => c.name)).toEqual(["placeholder", "meeple-base", "selection-ring"]);
  });

  it.each([
    ["union", 0x66aaff, 0.6, false],
    ["none", 0x66aaff, 0.6, false],
    ["merge", 0x66aaff, 0.6, false],
    ["subtract", 0xff4444, 0.4, true],
    ["intersect", 0xffaa00, 0.5, false],
  ])("gives a primitive with %s its glow, opacity and wireframe", (operation, glow, opacity, wireframe) => {
    const record = createFabricaRecord("sculpted-object");
    const primitive = samplePrimitive("cube", operation);
    record.sculpted!.primitives = [primitive];
    const look = material(child(createFabricaPreview(record), primitive.id));
    expect([look.emissive.getHex(), look.emissiveIntensity, look.opacity, look.wireframe, look.transparent]).toEqual([
      glow,
      0.3,
      opacity,
      wireframe,
      true,
    ]);
  });

  it("shows a paper object with only a back picture as the grey box, never the back", () => {
    const preview = createFabricaPreview(paper("paper-object", { front: null, back: BACK }));
    expect(preview.getObjectByName("paper-display")).toBeUndefined();
    const box = child(preview, "placeholder");
    expect(material(box).color.getHex()).toBe(0x888888);
    expect(boxOf(box).min.y).toBeCloseTo(0);
    expect(boxOf(box).max.y).toBeCloseTo(2);
    expect(livePropTextureCount()).toBe(0);
  });

  it("shows a shape that cannot be built as a wireframe box in its place and lists the failure", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const record = createFabricaRecord("sculpted-object");
    const teddy = samplePrimitive("teddy", "union", { teddyPath: "M0 0 L1 0 Z", position: [2, 0, 0] });
    record.sculpted!.primitives = [samplePrimitive("cube"), teddy];
    const preview = createFabricaPreview(record);
    const stand = child(preview, teddy.id);
    expect(stand.userData.placeholder).toBe(true);
    expect(stand.position.x).toBe(2);
    expect(preview.userData.buildErrors).toEqual([`teddy ${teddy.id}: Teddy path has fewer than 3 points`]);
    vi.restoreAllMocks();
  });
});

describe("paper display", () => {
  const sides = (group: Group) => child(group, "paper-display").userData.paperMaterials as PaperMaterials;

  it.each([
    ["front and left: right takes left", { front: FRONT, left: LEFT }, { left: LEFT, right: LEFT, back: null }],
    ["front only: both sides take front", { front: FRONT }, { left: FRONT, right: FRONT, back: null }],
    ["front and back", { front: FRONT, back: BACK }, { left: FRONT, right: FRONT, back: BACK }],
  ])("%s", (_, images, expected) => {
    const record = paper("paper-meeple", images);
    const group = new Group();
    buildPaperDisplay(group, record, "solid");
    const m = sides(group);
    const pictureOf = (side: keyof PaperMaterials) => propTexturePicture(m[side]!.map);
    expect(pictureOf("front")).toBe(FRONT);
    expect({ left: pictureOf("left"), right: pictureOf("right"), back: pictureOf("back") }).toEqual(expected);
    if (!expected.back) expect(m.back!.color.getHex()).toBe(0xf8f8f0);
    expect(m.top).toBeNull();
    expect(group.userData.paperConfig).toEqual({
      hasBack: "back" in images,
      hasLeft: "left" in images,
      hasRight: false,
      hasTop: false,
      hasBottom: false,
    });
    disposeObjectTree(group);
  });

  it("lays hidden cards for top and bottom, glows in the ghost look, and releases every picture with the group", () => {
    const before = livePropTextureCount();
    const record = paper("paper-object", { front: FRONT, top: TOP, bottom: TOP });
    record.size = { length: 2, width: 0.5, height: 3 };
    const group = new Group();
    buildPaperDisplay(group, record, "ghost");
    const display = child(group, "paper-display");
    expect(display.position.y).toBe(1.5);
    expect(boxOf(display).getSize(new Vector3()).toArray()).toEqual([2, 3, 0]);
    const top = child(group, "paper-top");
    const bottom = child(group, "paper-bottom");
    expect([top.visible, bottom.visible, top.rotation.x, bottom.rotation.x]).toEqual([
      false,
      false,
      -Math.PI / 2,
      Math.PI / 2,
    ]);
    expect([top.userData.isPaperTop, bottom.userData.isPaperBottom]).toEqual([true, true]);
    for (const m of Object.values(sides(group))) {
      expect([m!.opacity, m!.emissive.getHex(), m!.emissiveIntensity]).toEqual([0.6, 0x66aaff, 0.2]);
    }
    expect(livePropTextureCount()).toBe(before + 2);
    disposeObjectTree(group);
    expect(livePropTextureCount()).toBe(before);
  });

  it("shows a grey card in the solid look when there is no front picture, and never loads an address", () => {
    const group = new Group();
    buildPaperDisplay(group, paper("paper-meeple", { front: "https://example.com/a.png", back: BACK }), "solid");
    expect(group.children).toHaveLength(1);
    expect(material(group.children[0] as Mesh).color.getHex()).toBe(0x888888);
    expect(livePropTextureCount()).toBe(0);
  });

  it("keeps the texture count flat over a hundred rebuilt previews", () => {
    const record = paper("paper-meeple", { front: FRONT, back: BACK, left: LEFT, top: TOP });
    let preview = createFabricaPreview(record);
    const held = livePropTextureCount();
    expect(held).toBe(4);
    for (let i = 0; i < 100; i++) {
      const next = createFabricaPreview(record);
      disposeObjectTree(preview);
      preview = next;
    }
    expect(livePropTextureCount()).toBe(held);
    disposeObjectTree(preview);
    expect(livePropTextureCount()).toBe(0);
  });
});

describe("meeple base", () => {
  type Kind = { type: string; radius?: number; segments?: number };
  it.each<[string, number, number, Kind, number[] | null]>([
    ["circle", 2, 1, { type: "CylinderGeometry", radius: 1, segments: 32 }, [2, 2]],
    ["hexagon", 1, 3, { type: "CylinderGeometry", radius: 1.5, segments: 6 }, null],
    ["square", 2, 1, { type: "BoxGeometry" }, [2, 1]],
    ["oval", 2, 1, { type: "CylinderGeometry", radius: 1, segments: 32 }, [2, 1]],
    ["star", 4, 4, { type: "CylinderGeometry", radius: 0.5, segments: 32 }, [1, 1]],
  ])("builds a %s base for %s × %s", (shape, length, width, kind, footprint) => {
    const geometry = buildMeepleBaseGeometry(shape, 0.2, length, width);
    expect(geometry.type).toBe(kind.type);
    const params = (geometry as CylinderGeometry).parameters;
    if (kind.radius !== undefined)
      expect([params.radiusTop, params.radialSegments]).toEqual([kind.radius, kind.segments]);
    geometry.computeBoundingBox();
    const size = geometry.boundingBox!.getSize(new Vector3());
    expect(size.y).toBeCloseTo(0.2);
    if (footprint) {
      expect(size.x).toBeCloseTo(footprint[0]);
      expect(size.z).toBeCloseTo(footprint[1]);
    }
  });
});

describe("selection ring", () => {
  it("follows a primitive that moved and widened, and leaves a group without a ring alone", () => {
    const record = createFabricaRecord("sculpted-object");
    const primitive = samplePrimitive("cube", "union", { position: [0, 0.5, 0] });
    record.sculpted!.primitives = [samplePrimitive("cube", "union", { position: [0, 0.5, 0] }), primitive];
    const preview = createFabricaPreview(record);
    expect(ringRadii(child(preview, "selection-ring"))[0]).toBeCloseTo(0.6);

    child(preview, primitive.id).position.x = 2;
    refreshSelectionRing(preview, record);
    const rings = preview.children.filter((c) => c.name === "selection-ring") as Mesh[];
    expect(rings).toHaveLength(1);
    expect(rings[0].position.x).toBeCloseTo(1);
    expect(ringRadii(rings[0])[0]).toBeCloseTo(1.8);

    const bare = new Group();
    bare.add(new Mesh());
    refreshSelectionRing(bare, record);
    expect(bare.children).toHaveLength(1);
  });

  it("measures a paper display's card, not its base", () => {
    const record = paper("paper-meeple", { front: FRONT });
    record.size = { length: 1, width: 4, height: 2 };
    const preview = createFabricaPreview(record);
    expect(ringRadii(child(preview, "selection-ring"))[0]).toBeCloseTo(0.6);
    disposeObjectTree(preview);
  });
});
