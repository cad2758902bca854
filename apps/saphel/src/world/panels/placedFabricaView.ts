// What the FABRICA panel reads of a placed prop and calls on the world store.
import type { MundusState } from "../store/mundusState";

export interface Point3 {
  x: number;
  y: number;
  z: number;
}

/** A placed prop as the panel shows it. */
export interface PlacedFabricaView {
  id: string;
  name: string;
  position: Point3;
  rotation: Point3;
  scale: number;
  opacity?: number;
  gravityEnabled?: boolean;
}

export type WorldTransformMode = "none" | "move" | "rotate" | "scale";

export interface FabricaPanelActions {
  selectFabrica(id: string | null): void;
  removeFabrica(id: string): void;
  updateFabricaTransform(id: string, position?: Point3, rotation?: Point3, scale?: number): void;
  updateFabricaProperties(id: string, properties: { gravityEnabled?: boolean; opacity?: number }): void;
  setWorldTransformMode(mode: WorldTransformMode): void;
}

/** The selected placed prop, or null when none is selected or it is gone. */
export function selectedPlacedFabrica(state: MundusState): PlacedFabricaView | null {
  const id = state.selectedFabricaId;
  if (!id) return null;
  return state.fabricae.get(id) ?? null;
}

export function fabricaPanelActions(state: MundusState): FabricaPanelActions {
  return state;
}

export const degrees = (radians: number) => (radians * 180) / Math.PI;
export const radians = (degreesValue: number) => (degreesValue * Math.PI) / 180;
