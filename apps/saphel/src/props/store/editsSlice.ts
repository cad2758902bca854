// Edits of the prop. Each recorded edit replaces `current` by a changed copy
// stamped with the time, records one history step and rebuilds what shows
// the change. An edit that would change nothing records nothing, so a gizmo
// released where it was grabbed leaves no empty undo step.
import type { Mesh, MeshStandardMaterial } from "three";
import { newPrimitiveId } from "../fabricaIds";
import { PAPER_SIDES, type FabricaPrimitive, type FabricaRecord } from "../fabricaRecord";
import { MAX_PRIMITIVES } from "../fabricaShape";
import { sizeFromPrimitives } from "../fabricaSize";
import { isPropImageUrl, PROP_IMAGE_RULE } from "../propImages";
import type { EditsSlice, GetFabricaState, SetFabricaState } from "./fabricaState";

type Rebuild = "fabrica" | "base" | "both" | "none";

function sameValue(a: unknown, b: unknown): boolean {
  if (Array.isArray(a) && Array.isArray(b)) return a.length === b.length && a.every((v, i) => sameValue(v, b[i]));
  return a === b;
}

/** Whether every given field already holds its value. */
function changesNothing<T extends object>(target: T, fields: Partial<T>): boolean {
  return Object.entries(fields).every(([key, value]) => sameValue(target[key as keyof T], value));
}

function withPrimitives(record: FabricaRecord, primitives: FabricaPrimitive[]): FabricaRecord {
  return { ...record, sculpted: { primitives }, size: sizeFromPrimitives(primitives) };
}

export function createEditsSlice(set: SetFabricaState, get: GetFabricaState): EditsSlice {
  /** Applies a recorded edit; `change` gives null to refuse it. */
  const record = (change: (current: FabricaRecord) => FabricaRecord | null, rebuild: Rebuild): boolean => {
    const current = get().current;
    if (!current) return false;
    const next = change(current);
    if (!next) return false;
    // Strictly later than the last stamp, so every edit is seen as one.
    set({ current: { ...next, updatedAt: Math.max(Date.now(), current.updatedAt + 1) } });
    get().pushHistory();
    if (rebuild === "fabrica" || rebuild === "both") get().rebuildFabricaMesh();
    if (rebuild === "base" || rebuild === "both") get().rebuildBaseMesh();
    return true;
  };

  const typed = (change: (current: FabricaRecord) => FabricaRecord) => {
    const state = get();
    if (!state.current) return;
    set({ current: change(state.current), textEdits: state.textEdits + 1, isDirty: true });
  };

  return {
    selectedPrimitiveId: null,
    tool: "select",
    paintColor: "#4a90d9",
    currentSide: "front",
    error: null,

    clearError: () => set({ error: null }),
    setTool: (tool) => set({ tool }),
    setCurrentSide: (currentSide) => set({ currentSide }),
    setPaintColor: (paintColor) => set({ paintColor }),
    selectPrimitive: (selectedPrimitiveId) => set({ selectedPrimitiveId }),

    setSideImage(side, dataUrl) {
      if (!PAPER_SIDES.includes(side)) return;
      const image = dataUrl === null || dataUrl === "" ? null : dataUrl;
      if (image !== null && !isPropImageUrl(image)) {
        const error = `The picture for the ${side} side was not taken: ${PROP_IMAGE_RULE}`;
        console.warn(`[setSideImage] ${error}`);
        if (get().current?.paper) set({ error });
        return;
      }
      const done = record((r) => {
        if (!r.paper || r.paper[side] === image || (r.paper[side] === undefined && image === null)) return null;
        return { ...r, paper: { ...r.paper, [side]: image } };
      }, "fabrica");
      if (done) set({ error: null });
    },

    addPrimitive(primitive) {
      let id: string | null = null;
      record((r) => {
        if (!r.sculpted) return null;
        if (r.sculpted.primitives.length >= MAX_PRIMITIVES) {
          set({ error: `A fabrica holds at most ${MAX_PRIMITIVES} primitives` });
          return null;
        }
        id = newPrimitiveId();
        return withPrimitives(r, [...r.sculpted.primitives, { ...primitive, id }]);
      }, "fabrica");
      if (id !== null) set({ selectedPrimitiveId: id, error: null });
      return id;
    },

    updatePrimitive(id, fields) {
      record((r) => {
        const primitives = r.sculpted?.primitives;
        const index = primitives?.findIndex((p) => p.id === id) ?? -1;
        if (!primitives || index < 0 || changesNothing(primitives[index], fields)) return null;
        const next = [...primitives];
        next[index] = { ...primitives[index], ...fields, id };
        return withPrimitives(r, next);
      }, "fabrica");
    },

    removePrimitive(id) {
      const done = record((r) => {
        const primitives = r.sculpted?.primitives;
        if (!primitives?.some((p) => p.id === id)) return null;
        return withPrimitives(
          r,
          primitives.filter((p) => p.id !== id),
        );
      }, "fabrica");
      if (done && get().selectedPrimitiveId === id) set({ selectedPrimitiveId: null });
    },

    paintPrimitive(id, colour) {
      const done = record((r) => {
        const primitives = r.sculpted?.primitives;
        const index = primitives?.findIndex((p) => p.id === id) ?? -1;
        if (!primitives || index < 0 || primitives[index].color === colour) return null;
        const next = [...primitives];
        next[index] = { ...primitives[index], color: colour };
        return { ...r, sculpted: { primitives: next } };
      }, "none");
      if (!done) return;
      const mesh = get().fabricaMesh?.getObjectByName(id) as Mesh | undefined;
      const material = mesh?.material as MeshStandardMaterial | undefined;
      if (material?.color && !mesh?.userData.placeholder) material.color.set(colour);
    },

    paintSelectedPrimitive() {
      const { selectedPrimitiveId, paintColor } = get();
      if (selectedPrimitiveId !== null) get().paintPrimitive(selectedPrimitiveId, paintColor);
    },

    // A paper card has the prop's size, and a meeple's model stands on its
    // base: both are rebuilt with the base.
    updateSize: (size) =>
      void record((r) => (changesNothing(r.size, size) ? null : { ...r, size: { ...r.size, ...size } }), "both"),
    updateProperties: (properties) =>
      void record(
        (r) =>
          changesNothing(r.properties, properties) ? null : { ...r, properties: { ...r.properties, ...properties } },
        "none",
      ),
    updateMeepleData: (base) =>
      void record(
        (r) => (!r.meeple || changesNothing(r.meeple, base) ? null : { ...r, meeple: { ...r.meeple, ...base } }),
        "both",
      ),

    setName: (name) => typed((r) => ({ ...r, name })),
    setDescription: (description) => typed((r) => ({ ...r, description })),
  };
}
