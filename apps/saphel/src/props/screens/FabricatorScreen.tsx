// The screen of ZUZUDAVEDO: the prop browser, then the standalone editor.
import { useState } from "react";
import { useFabricaStore } from "../store/useFabricaStore";
import { FabricaBrowser } from "./FabricaBrowser";
import { FabricatorCore } from "./FabricatorCore";
import { savePrefabNow } from "./savePrefabNow";
import "./fabricator.css";

export function FabricatorScreen() {
  // Back from another app with unsaved changes: straight back into them.
  const [view, setView] = useState<"browser" | "editor">(() => {
    const { current, isDirty } = useFabricaStore.getState();
    return current && isDirty ? "editor" : "browser";
  });
  const back = () => {
    setView("browser");
    useFabricaStore.getState().setContext("browser");
  };
  return (
    <div className="fabricator-screen" data-fabricator-screen={view}>
      {view === "browser" ? (
        <FabricaBrowser onClose={() => {}} onStartEdit={() => setView("editor")} />
      ) : (
        <FabricatorCore
          keyLayer="screen"
          onBack={back}
          onSave={async () => {
            await savePrefabNow();
            back();
          }}
        />
      )}
    </div>
  );
}
