// "Load FRAGMENTVM": the workspace's packs; choosing one adds it to the campaign.
import { Glyph } from "../../frame/icons/Glyph";
import type { ContentPackDescriptor } from "../../workspace/records";
import { ZorazDialog } from "./ZorazDialog";

interface Props {
  packs: readonly ContentPackDescriptor[];
  loaded: readonly string[];
  onChoose: (packId: string) => void;
  onClose: () => void;
}

export function LoadFragmentumDialog({ packs, loaded, onChoose, onClose }: Props) {
  return (
    <ZorazDialog
      title="Load FRAGMENTVM"
      name="fragmenta"
      onCancel={onClose}
      buttons={
        <button type="button" className="zoraz-button" onClick={onClose}>
          Close
        </button>
      }
    >
      {packs.length === 0 ? (
        <div className="zoraz-empty">
          <div>No FRAGMENTA in workspace</div>
          <div className="zoraz-help">Open RERIDE to create content packs, or select a workspace folder first.</div>
        </div>
      ) : (
        <div className="zoraz-pack-list">
          {packs.map((pack) => {
            const isLoaded = loaded.includes(pack.manifest.id);
            return (
              <button
                key={pack.path}
                type="button"
                className="zoraz-pack-choice"
                data-zoraz-pack={pack.manifest.id}
                disabled={isLoaded}
                onClick={() => onChoose(pack.manifest.id)}
              >
                <span className="zoraz-pack-name">{pack.manifest.name}</span>
                <span className="zoraz-mono-dim">{pack.manifest.id}</span>
                {isLoaded && (
                  <span className="zoraz-pack-loaded">
                    <Glyph name="check" /> Loaded
                  </span>
                )}
              </button>
            );
          })}
        </div>
      )}
    </ZorazDialog>
  );
}
