// The ZUZUDAVEDO panel: a full-screen layer over any app that lists props,
// makes a character's token or edits a prop for a map. What it is for comes
// from the panel store's context; where it stands, from the prop editor's.
import { useEffect } from "react";
import { useSatelliteStore } from "../../frame/panels/useSatelliteStore";
import { STANDALONE_FABRICATOR } from "../../frame/panels/fabricatorContext";
import { usePersonaStore } from "../../characters/store/usePersonaStore";
import { fabricaData, type FabricaRecord, type FabricaType } from "../fabricaRecord";
import { useFabricaStore } from "../store/useFabricaStore";
import { FabricaBrowser } from "./FabricaBrowser";
import { FabricaTypePicker } from "./FabricaTypePicker";
import { FabricatorCore } from "./FabricatorCore";
import { savePrefabNow } from "./savePrefabNow";
import { useLeaveGuard } from "./useLeaveGuard";
import "./fabricator.css";

function closePanel(): void {
  const panels = useSatelliteStore.getState();
  useFabricaStore.getState().setContext("browser");
  panels.setFabricatorContext(STANDALONE_FABRICATOR);
  panels.closeSatellite("fabricator");
}

/** Save or Place: the prop goes where the panel was opened for. A failure is thrown to the editor, which stays open. */
async function finish(personaId: string | null): Promise<void> {
  const record = useFabricaStore.getState().current;
  if (!record) return;
  if (personaId !== null) {
    // A character's token travels inside the character; no prop file is written.
    usePersonaStore.getState().setMeeple(record.id, fabricaData(record));
    closePanel();
    return;
  }
  await savePrefabNow();
  closePanel();
}

export function FabricatorSatellite() {
  const isOpen = useSatelliteStore((s) => s.satellites.fabricator.isOpen);
  const context = useSatelliteStore((s) => s.fabricatorContext);
  const storeContext = useFabricaStore((s) => s.context);
  const leave = useLeaveGuard();
  const meepleMode = context.mode === "meeple-for-persona";
  const personaId = context.mode === "meeple-for-persona" ? context.personaId : null;

  // Making a token starts at the choice of its type.
  useEffect(() => {
    if (isOpen && meepleMode && storeContext === "browser") useFabricaStore.getState().setContext("create-select");
  }, [isOpen, meepleMode, storeContext]);

  if (!isOpen) return null;

  const startEdit = (record: FabricaRecord) => {
    const fabrica = useFabricaStore.getState();
    fabrica.loadFabrica(record);
    fabrica.setContext("editing-prefab");
  };
  const pickType = (type: FabricaType) => {
    const fabrica = useFabricaStore.getState();
    fabrica.newFabrica(type);
    fabrica.setContext("editing-prefab");
  };
  const cancel = () => {
    useFabricaStore.getState().setContext("browser");
    if (meepleMode) closePanel();
  };

  if (storeContext === "browser" || storeContext === "create-select") {
    return (
      <div className="fabricator-layer" data-fabricator-satellite={storeContext}>
        <div className="fabricator-backdrop" style={{ background: "rgba(0,0,0,0.5)" }} onClick={closePanel} />
        <div className="fabricator-box" style={{ width: 800, height: 600 }}>
          {storeContext === "create-select" ? (
            <div className="fabricator-picker-layer" style={{ position: "static", height: "100%" }}>
              <FabricaTypePicker
                isMeepleMode={meepleMode}
                onSelect={pickType}
                onCancel={cancel}
                onSetInWorld={() => {}}
              />
            </div>
          ) : (
            <FabricaBrowser onStartEdit={startEdit} onClose={closePanel} />
          )}
        </div>
      </div>
    );
  }
  if (storeContext === "editing-prefab") {
    return (
      <div className="fabricator-layer" data-fabricator-satellite={storeContext}>
        <div
          className="fabricator-backdrop"
          style={{ background: "rgba(0,0,0,0.6)" }}
          onClick={() => leave.request(cancel)}
        />
        <div className="fabricator-box" style={{ width: 1000, height: 700 }}>
          <FabricatorCore onSave={() => finish(personaId)} onBack={cancel} />
        </div>
        {leave.dialog}
      </div>
    );
  }
  return null;
}
