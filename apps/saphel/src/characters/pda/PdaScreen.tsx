// PDA: the PERSONA tab (the list, the creation wizard or a sheet) and the
// SCAENA tab (the party tracker). A failure of the persona store replaces
// both tabs until the personae are listed or a persona is opened again.
import { requestLeave } from "../../frame/documents/leaveGuard";
import { useEffect } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { ScaenaView } from "../scaena/ScaenaView";
import type { PdaTab } from "../store/personaState";
import { usePersonaStore } from "../store/usePersonaStore";
import { PersonaList } from "./PersonaList";
import { PersonaSheet } from "./PersonaSheet";
import { PersonaCreationWizard } from "./wizard/PersonaCreationWizard";
import "./pda.css";

const TABS: readonly { tab: PdaTab; icon: string; label: string }[] = [
  { tab: "persona", icon: "persona", label: "PERSONA" },
  { tab: "scaena", icon: "scaena", label: "SCAENA" },
];

function PdaTabButton({ tab, icon, label, active }: { tab: PdaTab; icon: string; label: string; active: boolean }) {
  return (
    <button
      type="button"
      role="tab"
      aria-selected={active}
      data-pda-tab={tab}
      className={`saphel-pda-tab${active ? " is-active" : ""}`}
      onClick={() => {
        const { activeTab, setActiveTab } = usePersonaStore.getState();
        // Leaving SCAENA leaves the world it shows.
        if (activeTab === "scaena" && tab !== "scaena") requestLeave(() => setActiveTab(tab));
        else setActiveTab(tab);
      }}
    >
      <Glyph name={icon} /> {label}
    </button>
  );
}

function PersonaTab() {
  const view = usePersonaStore((s) => s.view);
  if (view === "create") return <PersonaCreationWizard />;
  if (view === "sheet") return <PersonaSheet />;
  return <PersonaList />;
}

function ErrorView({ error }: { error: string }) {
  return (
    <div className="saphel-pda-error" data-pda-error="">
      <div className="saphel-pda-error-title">
        <Glyph name="error" /> Error
      </div>
      <div data-pda-error-text="">{error}</div>
      <button type="button" onClick={() => void usePersonaStore.getState().loadPersonae()}>
        Back
      </button>
    </div>
  );
}

export function PdaScreen() {
  const activeTab = usePersonaStore((s) => s.activeTab);
  const error = usePersonaStore((s) => s.error);

  useEffect(() => {
    void usePersonaStore.getState().init();
  }, []);

  return (
    <div className="saphel-pda" data-screen="pda">
      {error !== null ? (
        <ErrorView error={error} />
      ) : (
        <>
          <div className="saphel-pda-tabs" role="tablist">
            {TABS.map((t) => (
              <PdaTabButton key={t.tab} {...t} active={activeTab === t.tab} />
            ))}
          </div>
          <div className="saphel-pda-content">{activeTab === "scaena" ? <ScaenaView /> : <PersonaTab />}</div>
        </>
      )}
    </div>
  );
}
