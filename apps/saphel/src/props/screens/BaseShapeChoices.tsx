// The meeple base's shape: circle, square or hexagon.
import { useFabricaStore } from "../store/useFabricaStore";

const SHAPES = ["circle", "square", "hexagon"] as const;

/** `chosen`: the base shape the prop has. */
export function BaseShapeChoices({ chosen }: { chosen: string | undefined }) {
  return (
    <div className="fabricator-choices">
      {SHAPES.map((shape) => (
        <button
          key={shape}
          type="button"
          aria-pressed={chosen === shape}
          onClick={() => useFabricaStore.getState().updateMeepleData({ baseShape: shape })}
        >
          {shape}
        </button>
      ))}
    </div>
  );
}
