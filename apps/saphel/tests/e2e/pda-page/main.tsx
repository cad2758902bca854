// Test-only page for the PDA's character sheet and party tracker in Chromium
// (the characters benchmark): the app's own PdaScreen and COHORTES panel over
// personae held in the persona store, whose tokens can be made as large as a
// test asks (a paper token with a picture of that many bytes). Built by the
// benchmark itself; never part of the app bundle.
import { createRoot, type Root } from "react-dom/client";
import { flushSync } from "react-dom";
import "../../../src/styles/index.css";
import { PdaScreen } from "../../../src/characters/pda/PdaScreen";
import { CohortesPanel } from "../../../src/characters/scaena/CohortesPanel";
import { usePersonaStore } from "../../../src/characters/store/usePersonaStore";
import { samplePersona } from "../../../src/characters/testing/samplePersona";
import { useAppStore } from "../../../src/frame/apps/useAppStore";
import { createFabricaRecord, fabricaData } from "../../../src/props/fabricaRecord";

let root: Root | null = null;

function show(node: React.ReactNode): void {
  flushSync(() => root?.unmount());
  root = createRoot(document.getElementById("root")!);
  flushSync(() => root!.render(node));
}

/** A paper token whose front picture makes its text about `bytes` long. */
function token(bytes: number, name: string): string {
  const record = createFabricaRecord("paper-meeple");
  record.name = name;
  record.paper = { front: `data:image/png;base64,${"A".repeat(bytes)}` };
  return fabricaData(record);
}

const api = {
  /** The sheet of one persona with a token of `bytes`. */
  showSheet(bytes: number) {
    const persona = samplePersona({
      name: { nomen: "Rook" },
      meeple: { fabricaId: "t", fabricaData: token(bytes, "Rook") },
    });
    usePersonaStore.setState({
      init: async () => {},
      error: null,
      personae: [persona],
      activePersona: persona,
      view: "sheet",
      activeTab: "persona",
    });
    show(<PdaScreen />);
  },
  /** The party tracker of `count` lone personae in the scene, each with a token of `bytes`, as the campaign's host. */
  showTracker(count: number, bytes: number) {
    const personae = Array.from({ length: count }, (_, i) =>
      samplePersona({
        name: { nomen: `Persona ${i + 1}` },
        momentvm: i,
        meeple: { fabricaId: `t${i}`, fabricaData: token(bytes, `Token ${i + 1}`) },
      }),
    );
    usePersonaStore.setState({ personae, scenePersonaIds: personae.map((p) => p.id), cohortes: [] });
    useAppStore.setState({
      activeFabula: {
        id: "local:tale",
        name: "Tale",
        ownerId: "local",
        fragmenta: [],
        members: [],
        createdAt: "2026-01-01T00:00:00.000Z",
        path: "fabulae/tale",
      },
    });
    show(
      <div style={{ width: "20rem", height: "100%" }}>
        <CohortesPanel onOpenSheet={() => {}} />
      </div>,
    );
  },
};

(window as unknown as { __pda: typeof api }).__pda = api;
document.title = "ready";
