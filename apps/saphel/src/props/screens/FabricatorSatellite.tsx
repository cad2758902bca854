// The ZUZUDAVEDO panel: a full-screen layer over any app that lists props,
// makes a character's token, or makes and changes props for the map (in a
// prefab editor, or in place on the map while the world screen shows the
// editing panels). What it is for comes from the panel store's context;
// where it stands, from the prop editor's.
import { useEffect, useState } from "react";
import { useKeyScope } from "../../frame/keys/useKeyScope";
import { STANDALONE_FABRICATOR } from "../../frame/panels/fabricatorContext";
import { useSatelliteStore } from "../../frame/panels/useSatelliteStore";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import type { FabricaRecord, FabricaType } from "../fabricaRecord";
import { useFabricaStore } from "../store/useFabricaStore";
import type { FabricaLinks } from "./fabricaLinks";
import { FabricaBrowser } from "./FabricaBrowser";
import { FabricaTypePicker } from "./FabricaTypePicker";
import { FabricatorCore } from "./FabricatorCore";
import { savePrefabNow } from "./savePrefabNow";
import { useLeaveGuard } from "./useLeaveGuard";
import "./fabricator.css";

function closePanel(links: FabricaLinks): void {
  const panels = useSatelliteStore.getState();
  links.clearWorldPreview();
  useFabricaStore.getState().setContext("browser");
  panels.setFabricatorContext(STANDALONE_FABRICATOR);
  panels.closeSatellite("fabricator");
}

/**
 * Save or Place: the prop goes where the panel was opened for. A failed save
 * is thrown to the editor, which stays open with the reason (nothing placed).
 */
export async function finishFabrica(links: FabricaLinks, personaId: string | null, inWorld: boolean): Promise<void> {
  const record = useFabricaStore.getState().current;
  if (!record) return;
  if (personaId !== null) {
    // A character's token travels inside the character's file (the one it was
    // made for, open or not); no prop file is written.
    await links.givePersonaToken(personaId, record);
    useFabricaStore.getState().markClean();
    closePanel(links);
    return;
  }
  if (!inWorld) {
    await savePrefabNow();
    closePanel(links);
    return;
  }
  // A prop placed on the map travels inside the map; the library copy is saved when there is a library.
  if (useWorkspaceStore.getState().workspacePath) await savePrefabNow();
  // Refused by the map (at its limit): the editor stays open with the reason.
  links.placeInWorld(record);
  closePanel(links);
}

export function FabricatorSatellite({ links }: { links: FabricaLinks }) {
  const isOpen = useSatelliteStore((s) => s.satellites.fabricator.isOpen);
  const context = useSatelliteStore((s) => s.fabricatorContext);
  const storeContext = useFabricaStore((s) => s.context);
  const mapOpen = links.useMapOpen();
  const [inWorld, setInWorld] = useState(false);
  const leave = useLeaveGuard();
  const meepleMode = context.mode === "meeple-for-persona";
  const personaId = context.mode === "meeple-for-persona" ? context.personaId : null;
  const fromMundus = context.mode === "mundus" || mapOpen;

  links.useWorldPreview(isOpen && storeContext === "editing-inworld");
  // The full-screen layer (browser, type picker, prefab editor) covers the
  // screen below: no key reaches that screen or its 3D view while it is shown.
  useKeyScope({ layer: "overlay", modal: true }, isOpen && storeContext !== "editing-inworld");

  // Making a token starts at the choice of its type.
  useEffect(() => {
    if (isOpen && meepleMode && storeContext === "browser") useFabricaStore.getState().setContext("create-select");
  }, [isOpen, meepleMode, storeContext]);

  if (!isOpen) return null;

  // The browser opened the prop (or made a new one) before this is called.
  const startEdit = (_record: FabricaRecord, editInWorld: boolean) => {
    setInWorld(editInWorld);
    useFabricaStore.getState().setContext(editInWorld ? "editing-inworld" : "editing-prefab");
  };
  const pickType = (type: FabricaType) => {
    void useFabricaStore
      .getState()
      .newFabrica(type)
      .then((made) => {
        if (!made) return;
        setInWorld(false);
        useFabricaStore.getState().setContext("editing-prefab");
      });
  };
  const close = () => closePanel(links);
  const cancel = () => {
    links.clearWorldPreview();
    setInWorld(false);
    useFabricaStore.getState().setContext("browser");
    if (meepleMode) close();
  };

  if (storeContext === "browser" || storeContext === "create-select") {
    return (
      <div className="fabricator-layer" data-fabricator-satellite={storeContext}>
        <div className="fabricator-backdrop" style={{ background: "rgba(0,0,0,0.5)" }} onClick={close} />
        <div className="fabricator-box" style={{ width: 800, height: 600 }}>
          {storeContext === "create-select" ? (
            <div className="fabricator-picker-layer" style={{ position: "static", height: "100%" }}>
              <FabricaTypePicker
                isMeepleMode={meepleMode}
                onSelect={(type) => leave.request(() => pickType(type))}
                onCancel={cancel}
                onSetInWorld={() => {}}
              />
            </div>
          ) : (
            <FabricaBrowser onStartEdit={startEdit} onClose={close} fromMundus={fromMundus} />
          )}
        </div>
        {leave.dialog}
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
          <FabricatorCore onSave={() => finishFabrica(links, personaId, inWorld)} onBack={cancel} />
        </div>
        {leave.dialog}
      </div>
    );
  }
  // Editing in place: the world screen shows the editing panels.
  return null;
}
