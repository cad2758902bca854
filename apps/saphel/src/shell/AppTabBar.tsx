// The bar at the top of the shell: home, one tab per open app, the app menu,
// the connection chip and signing out.
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { useAuthStore } from "../frame/account/useAuthStore";
import { APP_ORDER, APP_REGISTRY } from "../frame/apps/appRegistry";
import { screenFor, visibleTabs } from "../frame/apps/appTabs";
import { useAppStore } from "../frame/apps/useAppStore";
import { Glyph } from "../frame/icons/Glyph";
import { FrameResizeObserver } from "../frame/sizes/frameResizeObserver";
import { useKeyScope } from "../frame/keys/useKeyScope";
import { requestLeave } from "../frame/documents/leaveGuard";
import { ConnectionChip } from "./ConnectionChip";

/** The screen shown now, read at the moment of a click. */
const shownScreen = () => screenFor(useAppStore.getState());

function AppMenu() {
  const openApps = useAppStore((s) => s.openApps);
  const openApp = useAppStore((s) => s.openApp);
  const [open, setOpen] = useState(false);
  const anchor = useRef<HTMLDivElement>(null);
  const closed = APP_ORDER.filter((id) => !openApps.includes(id));

  useEffect(() => {
    if (!open) return;
    const onDown = (e: MouseEvent) => {
      if (anchor.current && !anchor.current.contains(e.target as Node)) setOpen(false);
    };
    window.addEventListener("mousedown", onDown);
    return () => window.removeEventListener("mousedown", onDown);
  }, [open]);
  // The open menu answers Escape before anything else; other keys go on.
  useKeyScope(
    {
      layer: "dialog",
      keyDown(event) {
        if (event.key !== "Escape") return false;
        setOpen(false);
        return true;
      },
    },
    open,
  );

  return (
    <div className="saphel-tab-menu-anchor" ref={anchor}>
      <button
        type="button"
        className={open ? "saphel-tab is-active" : "saphel-tab"}
        title="Open App"
        aria-label="Open App"
        aria-expanded={open}
        onClick={() => setOpen((v) => !v)}
      >
        <Glyph name="add" />
      </button>
      {open && (
        <div className="saphel-tab-menu saphel-box-surface" role="menu">
          {closed.length === 0 && <div className="saphel-tab-menu-empty">All apps open</div>}
          {closed.map((id) => (
            <button
              key={id}
              type="button"
              role="menuitem"
              className="saphel-tab"
              onClick={() => {
                setOpen(false);
                requestLeave(() => openApp(id));
              }}
            >
              <Glyph name={APP_REGISTRY[id].icon} />
              {APP_REGISTRY[id].name}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}

/**
 * When the open apps' names no longer fit, the tabs show their glyphs only
 * (the name stays as the tooltip) until the bar grows wider than it was when
 * they stopped fitting, or other tabs or another chip take the bar. `content`
 * names what is in the bar besides its width.
 */
function useCompactTabs(bar: React.RefObject<HTMLElement | null>, content: string): boolean {
  const [compact, setCompact] = useState<{ width: number; content: string } | null>(null);
  const active = compact !== null && compact.content === content ? compact : null;
  const activeWidth = active?.width ?? null;
  useLayoutEffect(() => {
    const element = bar.current;
    if (!element || typeof ResizeObserver === "undefined") return;
    const check = () => {
      const width = element.clientWidth;
      if (activeWidth !== null) {
        if (width > activeWidth) setCompact(null);
        return;
      }
      const labels = [...element.querySelectorAll<HTMLElement>(".saphel-tab-label")];
      if (labels.some((label) => label.scrollWidth > label.clientWidth + 1)) setCompact({ width, content });
    };
    check();
    // A change of the bar's width is checked at the start of the next frame, in time for its painting.
    const observer = new FrameResizeObserver(() => flushSync(check));
    observer.observe(element);
    return () => observer.disconnect();
  }, [bar, activeWidth, content]);
  return active !== null;
}

export function AppTabBar() {
  const openApps = useAppStore((s) => s.openApps);
  const activeApp = useAppStore((s) => s.activeApp);
  const setActiveApp = useAppStore((s) => s.setActiveApp);
  const closeApp = useAppStore((s) => s.closeApp);
  const goHome = useAppStore((s) => s.goHome);
  const logout = useAuthStore((s) => s.logout);
  // While DUDEZI shows inside the PDA, neither tab is highlighted.
  const highlighted = screenFor({ openApps, activeApp }) === activeApp ? activeApp : null;
  const strip = useRef<HTMLDivElement>(null);
  const bar = useRef<HTMLElement>(null);
  const inSession = useAppStore((s) => s.connection.status !== "disconnected");
  const compact = useCompactTabs(bar, `${openApps.join(",")}|${inSession}`);
  // In a short bar the strip scrolls: the active tab is always in view.
  useEffect(() => {
    if (!highlighted) return;
    strip.current
      ?.querySelector(`[data-tab="${highlighted}"]`)
      ?.scrollIntoView?.({ block: "nearest", inline: "nearest" });
  }, [highlighted, openApps]);

  return (
    <nav ref={bar} className={compact ? "saphel-tabbar is-compact" : "saphel-tabbar"} aria-label="Apps">
      <button
        type="button"
        className={activeApp === null ? "saphel-tab saphel-tabbar-home is-active" : "saphel-tab saphel-tabbar-home"}
        onClick={() => (activeApp === null ? goHome() : requestLeave(goHome))}
        data-tab="home"
      >
        <Glyph name="home" />
        Home
      </button>
      <div className="saphel-tabbar-tabs" ref={strip}>
        {visibleTabs(openApps).map((id) => (
          <div
            key={id}
            role="tab"
            tabIndex={0}
            aria-selected={highlighted === id}
            data-tab={id}
            className={highlighted === id ? "saphel-tab is-app is-active" : "saphel-tab is-app"}
            title={APP_REGISTRY[id].name}
            onClick={() => (shownScreen() === id ? setActiveApp(id) : requestLeave(() => setActiveApp(id)))}
            onKeyDown={(e) => {
              if (e.key !== "Enter" && e.key !== " ") return;
              if (shownScreen() === id) setActiveApp(id);
              else requestLeave(() => setActiveApp(id));
            }}
          >
            <Glyph name={APP_REGISTRY[id].icon} />
            <span className="saphel-tab-label">{APP_REGISTRY[id].name}</span>
            <button
              type="button"
              className="saphel-tab-close"
              title={`Close ${APP_REGISTRY[id].name}`}
              aria-label={`Close ${APP_REGISTRY[id].name}`}
              onClick={(e) => {
                e.stopPropagation();
                // Closing the app on screen (or the one it is shown inside) leaves it.
                if (shownScreen() === id || activeApp === id) requestLeave(() => closeApp(id));
                else closeApp(id);
              }}
            >
              <Glyph name="close" />
            </button>
          </div>
        ))}
      </div>
      <AppMenu />
      <span className="saphel-tabbar-gap" />
      <ConnectionChip />
      <button type="button" className="saphel-tab saphel-tabbar-signout" onClick={() => void logout()}>
        Sign Out
      </button>
    </nav>
  );
}
