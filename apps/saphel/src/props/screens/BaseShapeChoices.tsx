// The meeple base's shape: circle, square or hexagon.
import type { FabricaRecord } from "../fabricaRecord";
import { useFabricaStore } from "../store/useFabricaStore";

const SHAPES = ["circle", "square", "hexagon"] as const;

export function BaseShapeChoices({ record }: { record: FabricaRecord }) {
  return (
    <div className="fabricator-choices">
      {SHAPES.map((shape) => (
        <button
          key={shape}
          type="button"
          aria-pressed={record.meeple?.baseShape === shape}
          onClick={() => useFabricaStore.getState().updateMeepleData({ baseShape: shape })}
        >
          {shape}
        </button>
      ))}
    </div>
  );
}
