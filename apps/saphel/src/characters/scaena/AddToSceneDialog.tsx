// Bringing a persona into the scene: every persona not yet in it.
import { Glyph } from "../../frame/icons/Glyph";
import { personaDisplayName } from "../persona/personaRecord";
import { raceLabel } from "../rules/heritages";
import { usePersonaStore } from "../store/usePersonaStore";
import { PanelDialog } from "./PanelDialog";

export function AddToSceneDialog({ onClose }: { onClose(): void }) {
  // Drawn again whenever either list changes, so the choice is current.
  usePersonaStore((s) => s.personae);
  usePersonaStore((s) => s.scenePersonaIds);
  const available = usePersonaStore.getState().getAvailablePersonae();

  return (
    <PanelDialog title="Add to Scene" name="add-to-scene" onClose={onClose}>
      {available.length === 0 ? (
        <div className="saphel-panel-dialog-empty">
          <Glyph name="persona" size={1.5} />
          <div>No characters available</div>
          <div className="saphel-muted">Create characters in the Persona tab first</div>
        </div>
      ) : (
        <div className="saphel-panel-dialog-list">
          {available.map((persona) => (
            <button
              key={persona.id}
              type="button"
              data-add-persona={persona.id}
              onClick={() => {
                usePersonaStore.getState().addToScene(persona.id);
                onClose();
              }}
            >
              {persona.portrait ? <img src={persona.portrait} alt="" /> : <Glyph name="persona" size={1.3} />}
              <span>
                <span>{personaDisplayName(persona.name)}</span>
                <span className="saphel-muted">{raceLabel(persona.race)}</span>
              </span>
            </button>
          ))}
        </div>
      )}
    </PanelDialog>
  );
}
