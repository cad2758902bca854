// The bar at the top of the shell: home, one tab per open app, the app menu,
// the connection chip and signing out.
import { useEffect, useRef, useState } from "react";
import { useAuthStore } from "../frame/account/useAuthStore";
import { APP_ORDER, APP_REGISTRY } from "../frame/apps/appRegistry";
import { screenFor, visibleTabs } from "../frame/apps/appTabs";
import { useAppStore } from "../frame/apps/useAppStore";
import { Glyph } from "../frame/icons/Glyph";
import { ConnectionChip } from "./ConnectionChip";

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
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") setOpen(false);
    };
    window.addEventListener("mousedown", onDown);
    window.addEventListener("keydown", onKey);
    return () => {
      window.removeEventListener("mousedown", onDown);
      window.removeEventListener("keydown", onKey);
    };
  }, [open]);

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
                openApp(id);
                setOpen(false);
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

export function AppTabBar() {
  const openApps = useAppStore((s) => s.openApps);
  const activeApp = useAppStore((s) => s.activeApp);
  const setActiveApp = useAppStore((s) => s.setActiveApp);
  const closeApp = useAppStore((s) => s.closeApp);
  const goHome = useAppStore((s) => s.goHome);
  const logout = useAuthStore((s) => s.logout);
  // While DUDEZI shows inside the PDA, neither tab is highlighted.
  const highlighted = screenFor({ openApps, activeApp }) === activeApp ? activeApp : null;

  return (
    <nav className="saphel-tabbar" aria-label="Apps">
      <button
        type="button"
        className={activeApp === null ? "saphel-tab is-active" : "saphel-tab"}
        onClick={goHome}
        data-tab="home"
      >
        <Glyph name="home" />
        Home
      </button>
      {visibleTabs(openApps).map((id) => (
        <div
          key={id}
          role="tab"
          tabIndex={0}
          aria-selected={highlighted === id}
          data-tab={id}
          className={highlighted === id ? "saphel-tab is-active" : "saphel-tab"}
          onClick={() => setActiveApp(id)}
          onKeyDown={(e) => {
            if (e.key === "Enter" || e.key === " ") setActiveApp(id);
          }}
        >
          <Glyph name={APP_REGISTRY[id].icon} />
          {APP_REGISTRY[id].name}
          <button
            type="button"
            className="saphel-tab-close"
            title={`Close ${APP_REGISTRY[id].name}`}
            aria-label={`Close ${APP_REGISTRY[id].name}`}
            onClick={(e) => {
              e.stopPropagation();
              closeApp(id);
            }}
          >
            <Glyph name="close" />
          </button>
        </div>
      ))}
      <AppMenu />
      <span className="saphel-tabbar-gap" />
      <ConnectionChip />
      <button type="button" className="saphel-tab" onClick={() => void logout()}>
        Sign Out
      </button>
    </nav>
  );
}
