// The "Physics" check boxes of a prop.
import type { FabricaProperties } from "../fabricaRecord";
import { useFabricaStore } from "../store/useFabricaStore";

export function PropPhysics({ properties }: { properties: FabricaProperties }) {
  const updateProperties = useFabricaStore((s) => s.updateProperties);
  return (
    <>
      <div className="fabricator-caption">Physics</div>
      <label className="fabricator-check">
        <input
          type="checkbox"
          checked={properties.collidable}
          onChange={(event) => updateProperties({ collidable: event.target.checked })}
        />
        Collidable
      </label>
      <label className="fabricator-check">
        <input
          type="checkbox"
          checked={properties.castShadow}
          onChange={(event) => updateProperties({ castShadow: event.target.checked })}
        />
        Cast Shadow
      </label>
    </>
  );
}
