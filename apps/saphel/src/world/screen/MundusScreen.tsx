// DUDEZI: the tool bar over the 3D view of the world store, the map chooser
// and its dialogs, the status bars, and the ties to the campaign folder, the
// session and the keyboard.
import { useEffect, useRef, useState } from "react";
import { useAppStore } from "../../frame/apps/useAppStore";
import { registerLeaveGuard } from "../../frame/documents/leaveGuard";
import { useP2PStore, useSessionHealth } from "../../sessions";
import { errorText } from "../../workspace/errorText";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { InWorldEditorPanel, useFabricaStore } from "../../props";
import { chooseWorldTool, useWorldSketching, worldEditing } from "../editing/fabricaInWorld";
import { FabricaPropertiesPanel } from "../panels/FabricaPropertiesPanel";
import { useMundusStore } from "../store/useMundusStore";
import { installMapSync } from "../sync/mapSync";
import { installFlyKeys } from "../view/flyKeys";
import { installWorldKeys } from "../view/worldKeys";
import { DeleteMapDialog, NewMapDialog, RenameMapDialog, type MapDialog } from "./MapDialogs";
import { mapActions } from "./mapActions";
import { MundusStatusBars } from "./MundusStatusBars";
import { MundusTopBar } from "./MundusTopBar";
import { MundusViewport } from "./MundusViewport";
import { SketchObjectPanel } from "./SketchObjectPanel";
import { exposeWorldToProbes } from "../testing/probeHook";
import "./mundusScreen.css";

exposeWorldToProbes();

/** The campaign folder: the workspace path, "/" and the campaign's path, when both are set. */
export function campaignFolder(workspacePath: string | null, campaignPath: string | null | undefined): string | null {
  return workspacePath && campaignPath ? `${workspacePath}/${campaignPath}` : null;
}

export function MundusScreen() {
  const viewport = useRef<HTMLDivElement>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [menuOpen, setMenuOpen] = useState(false);
  const [dialog, setDialog] = useState<MapDialog>(null);
  const workspacePath = useWorkspaceStore((s) => s.workspacePath);
  const campaignPath = useAppStore((s) => s.activeFabula?.path ?? null);
  const connectionStatus = useAppStore((s) => s.connection.status);
  const sessionStatus = useP2PStore((s) => s.status);
  const sessionRole = useP2PStore((s) => s.role);
  const manager = useP2PStore((s) => s.manager);
  const currentMap = useMundusStore((s) => s.currentMap);
  const mapList = useMundusStore((s) => s.mapList);
  const fabulaPath = useMundusStore((s) => s.fabulaPath);
  const editingInPlace = useMundusStore((s) => s.editingPreview !== null);
  const sketching = useWorldSketching();
  const metrica = useMundusStore((s) => s.metrica);
  const mapStatus = useMundusStore((s) => s.mapStatus);
  const mapDirty = useMundusStore((s) => s.mapDirty);
  const joined = connectionStatus === "joined" || (sessionStatus === "connected" && sessionRole === "client");
  const { health } = useSessionHealth();
  const viewsSharedMap = connectionStatus === "joined";

  // The view first, so that a campaign's last map loads into a ready scene.
  useEffect(() => {
    const element = viewport.current;
    if (!element) return;
    const store = useMundusStore.getState();
    if (store.initialized) store.dispose();
    try {
      store.init(element);
    } catch (error) {
      // No WebGL here (or none left): say so in the view instead of failing the page.
      console.error("[DUDEZI] Failed to start the 3D view:", error);
      setFailure(errorText(error));
      return;
    }
    // Shown again with a map of this campaign open: it comes anew from its file.
    // (Another campaign chosen meanwhile lists its own maps instead; a joined
    // player's view shows the host's map.)
    const { currentMap: open, fabulaPath: path, _mapFromPeer, _session } = useMundusStore.getState();
    const chosen = campaignFolder(
      useWorkspaceStore.getState().workspacePath,
      useAppStore.getState().activeFabula?.path ?? null,
    );
    if (open && path && path === chosen && !_mapFromPeer && _session.status() !== "joined")
      void mapActions()
        .loadMapById(open.id)
        .catch((error: unknown) => console.error("[DUDEZI] Failed to load map:", error));
    const removeFlyKeys = installFlyKeys(() => useMundusStore.getState());
    const removeWorldKeys = installWorldKeys(() => useMundusStore.getState());
    return () => {
      removeFlyKeys();
      removeWorldKeys();
      // Leaving ends editing in place as Cancel does; the prop editor goes back to its list.
      if (useMundusStore.getState().editingPreview) useFabricaStore.getState().setContext("browser");
      useMundusStore.getState().dispose();
    };
  }, []);

  const folder = campaignFolder(workspacePath, campaignPath);
  useEffect(() => {
    mapActions()
      .setFabulaPath(folder)
      .catch((error: unknown) => console.error("[DUDEZI] Failed to open the campaign's maps:", error));
  }, [folder]);

  // A joined player only views: ludarium as soon as the session is up, and
  // the player's own maps stay closed.
  useEffect(() => {
    if (!joined) return;
    useMundusStore.getState().setMode("ludarium");
    setMenuOpen(false);
  }, [joined]);

  // Leaving with a prop edited in place whose changes Place would keep asks first.
  useEffect(
    () =>
      registerLeaveGuard(() => {
        if (!useMundusStore.getState().editingPreview || !useFabricaStore.getState().isDirty) return null;
        const name = useFabricaStore.getState().current?.name || "Untitled";
        return {
          title: "Place the prop before leaving?",
          text: `"${name}" has changes that Place would keep. Leaving without placing it discards them.`,
          choices: [
            {
              label: "Discard",
              danger: true,
              act: () => {
                worldEditing().clearEditingPreview();
                useFabricaStore.getState().markClean();
                useFabricaStore.getState().setContext("browser");
                return true;
              },
            },
            {
              label: "Place",
              act: () => {
                if (worldEditing().commitEditingPreview() === null) return false;
                // The prop now stands in the map, which keeps it.
                useFabricaStore.getState().markClean();
                useFabricaStore.getState().setContext("browser");
                return true;
              },
            },
          ],
        };
      }),
    [],
  );

  // During a session the host's map is mirrored on the players. Closing
  // DUDEZI (not merely showing another app) tells them no map is shared.
  useEffect(
    () =>
      installMapSync(manager, connectionStatus, useMundusStore, {
        staysShared: () => useAppStore.getState().openApps.includes("mundus"),
      }),
    [manager, connectionStatus],
  );

  const hasCampaign = fabulaPath !== null;
  return (
    <div className="mundus-screen" data-mundus-view="" data-map-state={mapStatus} data-map-dirty={String(mapDirty)}>
      <MundusTopBar
        joined={joined}
        menu={{
          open: menuOpen,
          setOpen: (open) => {
            if (open && useMundusStore.getState().mapChangeRefused("Opening the map menu")) return;
            setMenuOpen(open);
          },
          hasCampaign,
          onRename: () => setDialog("rename"),
          onDelete: () => setDialog("delete"),
          onNew: () => setDialog("new"),
          onLoad: (id) =>
            void mapActions()
              .loadMapById(id)
              .catch((error: unknown) => console.error("[DUDEZI] Failed to load map:", error)),
        }}
      />
      <div className="mundus-main">
        <MundusViewport
          ref={viewport}
          failure={failure}
          hasCampaign={hasCampaign}
          joined={viewsSharedMap}
          sessionEnded={viewsSharedMap && health === "ended"}
          onCreateMap={() => setDialog("new")}
        />
        {editingInPlace && (
          <InWorldEditorPanel
            metricaScale={metrica}
            sketching={sketching}
            onWorldTool={chooseWorldTool}
            onPlace={() => {
              // Refused by the map's limits, the edit stays open with the reason shown.
              if (worldEditing().commitEditingPreview() !== null) useFabricaStore.getState().setContext("browser");
            }}
            onCancel={() => {
              worldEditing().clearEditingPreview();
              useFabricaStore.getState().setContext("browser");
            }}
          />
        )}
        <SketchObjectPanel />
      </div>
      <MundusStatusBars />
      {dialog === "new" && <NewMapDialog fabulaPath={fabulaPath} onClose={() => setDialog(null)} />}
      {dialog === "rename" && currentMap && (
        <RenameMapDialog map={currentMap} mapList={mapList} onClose={() => setDialog(null)} />
      )}
      {dialog === "delete" && currentMap && <DeleteMapDialog map={currentMap} onClose={() => setDialog(null)} />}
      <FabricaPropertiesPanel />
    </div>
  );
}
