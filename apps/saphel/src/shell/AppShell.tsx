// The signed-in page: the tab bar, the chosen screen, and the floating panels
// and dock bar over everything.
import { useEffect } from "react";
import { SessionNotice } from "../frame/account/SessionNotice";
import { LeaveQuestionDialog } from "../frame/documents/LeaveQuestionDialog";
import { UnsavedWorkNotice } from "../frame/notices/UnsavedWorkNotice";
import { screenFor } from "../frame/apps/appTabs";
import { useAppStore } from "../frame/apps/useAppStore";
import { SatelliteDockBar } from "../frame/panels/SatelliteDockBar";
import type { SatelliteId } from "../frame/panels/satelliteCatalog";
import { useSatelliteStore } from "../frame/panels/useSatelliteStore";
import { FrameResizeObserver } from "../frame/sizes/frameResizeObserver";
import { followSketchMap } from "../characters/sketchmap/sketchHistory";
import { followSessionMap } from "../world/sync/sessionMapFollow";
import { useWorkspaceStore } from "../workspace/useWorkspaceStore";
import { AppTabBar } from "./AppTabBar";
import { appScreens } from "./appScreens";
import { HomeScreen } from "./HomeScreen";
import { useCollectLeftScreens } from "./useCollectLeftScreens";
import { SHELL_PANELS } from "./shellPanels";
import "./shell.css";

/** The session panels are open exactly while a session runs. */
function useSessionPanel(id: SatelliteId, inSession: boolean) {
  const isOpen = useSatelliteStore((s) => s.satellites[id].isOpen);
  useEffect(() => {
    const store = useSatelliteStore.getState();
    if (inSession && !isOpen) store.openSatellite(id);
    else if (!inSession && isOpen) store.closeSatellite(id);
  }, [id, inSession, isOpen]);
}

export function AppShell() {
  const openApps = useAppStore((s) => s.openApps);
  const activeApp = useAppStore((s) => s.activeApp);
  const fabulaeLoaded = useAppStore((s) => s.fabulaeLoaded);
  const status = useAppStore((s) => s.connection.status);
  const workspacePath = useWorkspaceStore((s) => s.workspacePath);

  useEffect(() => {
    void useWorkspaceStore.getState().init();
  }, []);

  // What a session shares (the GERENS's map, the sketch map) is followed
  // whatever screen is open, so every view shows it as it is now.
  useEffect(() => {
    const stopMap = followSessionMap();
    const stopSketch = followSketchMap();
    return () => {
      stopMap();
      stopSketch();
    };
  }, []);

  // A smaller window keeps every floating panel inside it. The page's own
  // size is watched too: a web view may tell of a resize before its new size
  // can be read. The panels move in the next frame, not while the browser
  // tells the observers of this one.
  useEffect(() => {
    const keep = () => useSatelliteStore.getState().keepInWindow();
    keep();
    window.addEventListener("resize", keep);
    const observer = typeof ResizeObserver === "undefined" ? null : new FrameResizeObserver(keep);
    observer?.observe(document.documentElement);
    return () => {
      window.removeEventListener("resize", keep);
      observer?.disconnect();
    };
  }, []);

  useEffect(() => {
    if (workspacePath && !fabulaeLoaded) void useAppStore.getState().loadFabulae();
  }, [workspacePath, fabulaeLoaded]);

  const inSession = status === "hosting" || status === "joined";
  useSessionPanel("taberna", inSession);
  useSessionPanel("particeps", inSession);

  const shown = screenFor({ openApps, activeApp });
  const Screen = shown ? appScreens[shown] : HomeScreen;
  useCollectLeftScreens(shown, openApps.length);

  return (
    <div className="saphel-shell">
      <AppTabBar />
      <SessionNotice />
      <UnsavedWorkNotice />
      <main className="saphel-shell-screen">
        <Screen />
      </main>
      <SatelliteDockBar />
      {SHELL_PANELS.map((Panel, index) => (
        <Panel key={index} />
      ))}
      <LeaveQuestionDialog />
    </div>
  );
}
