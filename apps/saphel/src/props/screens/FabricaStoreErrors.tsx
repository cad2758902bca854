// What the prop store recorded as gone wrong (a refused picture, the part
// limit, a shape that could not be built), shown in the editor in use.
import { useFabricaStore } from "../store/useFabricaStore";

export function FabricaStoreErrors() {
  const error = useFabricaStore((s) => s.error);
  const meshError = useFabricaStore((s) => s.meshError);
  if (!error && !meshError) return null;
  return (
    <div className="fabricator-store-errors">
      {error && (
        <div className="fabricator-failure fabricator-store-error" role="alert" data-fabrica-error="">
          {error}
          <button type="button" aria-label="Dismiss" onClick={() => useFabricaStore.getState().clearError()}>
            ×
          </button>
        </div>
      )}
      {meshError && (
        <div className="fabricator-failure fabricator-store-error" role="alert" data-fabrica-mesh-error="">
          {meshError}
        </div>
      )}
    </div>
  );
}
