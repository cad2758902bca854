// Test-only page for the browser test of fields typed fast on a slow
// machine: the app's own screens, each mounted on request, over a campaign
// folder kept in memory by a stand-in for the desktop host (props and maps
// are written only there), so the test reads back each store's file as it
// was written. Built by that test itself; never part of the app bundle.
import { flushSync } from "react-dom";
import { PerspectiveCamera, Scene } from "three";
import { createRoot, type Root } from "react-dom/client";
import { useAuthStore } from "../../../src/frame/account/useAuthStore";
import { useSettingsStore } from "../../../src/frame/settings/useSettingsStore";
import { PersonaSheet } from "../../../src/characters/pda/PersonaSheet";
import { writePersonaFile } from "../../../src/characters/persona/personaFiles";
import { usePersonaStore } from "../../../src/characters/store/usePersonaStore";
import { samplePersona } from "../../../src/characters/testing/samplePersona";
import { FabricatorCore } from "../../../src/props/screens/FabricatorCore";
import { savePrefabNow } from "../../../src/props/screens/savePrefabNow";
import { useFabricaStore } from "../../../src/props/store/useFabricaStore";
import { NexusScreen } from "../../../src/sessions/zoraz/NexusScreen";
import { RenameMapDialog } from "../../../src/world/screen/MapDialogs";
import { useMundusStore } from "../../../src/world/store/useMundusStore";
import { useWorkspaceStore } from "../../../src/workspace/useWorkspaceStore";
import { memoryFsHost } from "../maps-page/memoryFs";
import "../../../src/props/screens/fabricator.css";
import "../../../src/styles/index.css";

const WORKSPACE = "/home/gm/workspace";
const host = memoryFsHost();
window.__SAPHEL_HOST__ = host;

const element = document.getElementById("root")!;
let root: Root | null = null;
function show(node: React.ReactNode): void {
  flushSync(() => root?.unmount());
  root = createRoot(element);
  flushSync(() => root!.render(node));
}

/** The files written so far whose paths start with `prefix`, by path. */
function filesUnder(prefix: string): Record<string, string> {
  return Object.fromEntries([...host.files].filter(([path]) => path.startsWith(prefix)));
}

const typing = {
  filesUnder,
  /** ZORAZ of a signed-in user with an empty workspace. */
  campaigns(): void {
    useAuthStore.setState({
      session: { user: { id: "gm", name: "Game Master", email: "gm@example.test" } },
    } as unknown as Partial<ReturnType<typeof useAuthStore.getState>>);
    show(<NexusScreen />);
  },
  /** The sheet of a persona whose file is in the workspace. */
  async sheet(): Promise<void> {
    const persona = samplePersona({ name: { nomen: "" } });
    await writePersonaFile(persona);
    await usePersonaStore.getState().openPersona(persona.id);
    show(<PersonaSheet />);
  },
  /** ZUZUDAVEDO's editor on a new sculpted prop, Save writing its file. */
  async prop(): Promise<void> {
    await useFabricaStore.getState().newFabrica("sculpted-object");
    useFabricaStore.getState().setName("");
    useFabricaStore.getState().setContext("editing-prefab");
    // Laid out as the ZUZUDAVEDO panel lays it out.
    show(
      <div className="fabricator-layer">
        <div className="fabricator-box" style={{ width: 1000, height: 700 }}>
          <FabricatorCore onSave={savePrefabNow} onBack={() => {}} />
        </div>
      </div>,
    );
  },
  /** DUDEZI's "Rename Map" dialog over a new map of the campaign. */
  async map(): Promise<void> {
    const world = useMundusStore.getState;
    // The world as the view makes it, without drawing: a scene, a camera, an element.
    const camera = new PerspectiveCamera(60, 4 / 3, 0.1, 1000);
    const view = { domElement: element } as unknown;
    useMundusStore.setState({
      scene: new Scene(),
      camera,
      container: element,
      renderer: view as ReturnType<typeof world>["renderer"],
      controls: { enabled: true, mouseButtons: {} } as unknown as ReturnType<typeof world>["controls"],
      initialized: true,
      gridOverlay: false,
    });
    await world().setFabulaPath(`${WORKSPACE}/fabulae/tale`);
    await world().newMap("Harbour");
    const map = world().currentMap!;
    const close = () => show(null);
    show(<RenameMapDialog map={map} mapList={world().mapList} onClose={close} />);
  },
};

declare global {
  interface Window {
    typing: typeof typing;
  }
}

useSettingsStore.setState({ workspacePath: WORKSPACE });
useWorkspaceStore.setState({ workspacePath: WORKSPACE });
Object.assign(window, { typing });
document.title = "ready";
