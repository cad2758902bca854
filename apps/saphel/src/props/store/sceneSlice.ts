// The meshes the store keeps in the standalone editor's scene: the group
// "fabrica" (the paper display, or one mesh per primitive) and the meeple
// base. Each rebuild builds the new mesh before it releases the old one, so
// pictures shared by both are decoded once. A shape that cannot be built
// shows as a placeholder and its failure is kept in `meshError`; a rebuild
// never throws into the view that asked for it.
import { BoxGeometry, Group, Mesh, type Object3D } from "three";
import { isMeepleType, isPaperType, isSculptedType, type FabricaRecord } from "../fabricaRecord";
import { meepleBaseMesh, PLACEHOLDER } from "../preview/fabricaPreview";
import { buildPaperDisplay } from "../preview/paperDisplay";
import { NEUTRAL_GREY, lookMaterial } from "../preview/previewLooks";
import { buildPrimitiveMeshes } from "../preview/safePrimitiveMeshes";
import { disposeObjectTree } from "../shapes/primitiveMesh";
import { initTeddy, isTeddyReady } from "../../sketch";
import type { GetFabricaState, SceneSlice, SetFabricaState } from "./fabricaState";

export const FABRICA_GROUP = "fabrica";

function release(object: Object3D | null): void {
  if (!object) return;
  object.removeFromParent();
  disposeObjectTree(object);
}

function failureText(errors: string[]): string {
  return errors.length === 1
    ? `A shape could not be built: ${errors[0]}`
    : `${errors.length} shapes could not be built: ${errors.join("; ")}`;
}

/** The contents of the "fabrica" group, and the failures met while building them. */
function fillFabricaGroup(group: Group, record: FabricaRecord): string[] {
  if (isPaperType(record.type) && record.paper) {
    buildPaperDisplay(group, record, "solid");
    return [];
  }
  if (isSculptedType(record.type) && record.sculpted) {
    const { meshes, errors } = buildPrimitiveMeshes(record.sculpted.primitives);
    for (const mesh of meshes) group.add(mesh);
    return errors;
  }
  return [];
}

/** A sculpted prop with sketched shapes, which need the inflation module. */
function needsTeddy(record: FabricaRecord): boolean {
  return isSculptedType(record.type) && (record.sculpted?.primitives.some((p) => p.type === "teddy") ?? false);
}

/** A grey box of the prop's size in place of what could not be built. */
function placeholderBox(record: FabricaRecord): Mesh {
  const { length, width, height } = record.size;
  const box = new Mesh(new BoxGeometry(length, height, width), lookMaterial({ color: NEUTRAL_GREY, wireframe: true }));
  box.name = PLACEHOLDER;
  box.position.y = height / 2;
  return box;
}

export function createSceneSlice(set: SetFabricaState, get: GetFabricaState): SceneSlice {
  return {
    scene: null,
    camera: null,
    fabricaMesh: null,
    baseMesh: null,
    meshError: null,

    setScene(scene, camera) {
      const state = get();
      if (state.scene !== scene) {
        release(state.fabricaMesh);
        release(state.baseMesh);
        set({ fabricaMesh: null, baseMesh: null });
      }
      set({ scene, camera });
      get().rebuildFabricaMesh();
      get().rebuildBaseMesh();
    },

    rebuildFabricaMesh() {
      const { current, scene, fabricaMesh: old } = get();
      if (!current || !scene) return;
      if (needsTeddy(current) && !isTeddyReady()) {
        // Built once the module is there; a module that cannot load is said where the prop is edited.
        initTeddy().then(
          () => get().rebuildFabricaMesh(),
          (failure: unknown) =>
            set({
              meshError: `The sketched shapes could not be built: ${failure instanceof Error ? failure.message : String(failure)}`,
            }),
        );
      }
      const group = new Group();
      group.name = FABRICA_GROUP;
      let errors: string[];
      try {
        errors = fillFabricaGroup(group, current);
      } catch (failure) {
        console.error("[rebuildFabricaMesh] The prop could not be built:", failure);
        disposeObjectTree(group);
        group.clear();
        group.add(placeholderBox(current));
        errors = [failure instanceof Error ? failure.message : String(failure)];
      }
      if (isMeepleType(current.type) && current.meeple) group.position.y = current.meeple.baseHeight;
      release(old);
      scene.add(group);
      set({ fabricaMesh: group, meshError: errors.length > 0 ? failureText(errors) : null });
    },

    rebuildBaseMesh() {
      const { current, scene, baseMesh: old } = get();
      if (!current || !scene) return;
      let base: Mesh | null = null;
      try {
        base = meepleBaseMesh(current, "solid");
      } catch (failure) {
        console.error("[rebuildBaseMesh] The base could not be built:", failure);
        set({
          meshError: `The base could not be built: ${failure instanceof Error ? failure.message : String(failure)}`,
        });
      }
      if (base) {
        base.castShadow = true;
        base.receiveShadow = true;
        scene.add(base);
      }
      release(old);
      set({ baseMesh: base });
    },
  };
}
