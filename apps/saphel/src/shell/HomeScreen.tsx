// The home screen: a greeting, one button per app and the colour picker.
import { useEffect, useRef, useState } from "react";
import { useAuthStore } from "../frame/account/useAuthStore";
import { APP_ORDER, APP_REGISTRY, type AppId } from "../frame/apps/appRegistry";
import { useAppStore } from "../frame/apps/useAppStore";
import { Glyph } from "../frame/icons/Glyph";
import { FavColorPicker } from "../frame/theme/FavColorPicker";
import { afterNextPaint } from "./afterNextPaint";
import { AppLoading } from "./AppLoading";
import { loadsWhenShown } from "./appScreens";

export function HomeScreen() {
  const name = useAuthStore((s) => s.session?.user.name);
  const openApp = useAppStore((s) => s.openApp);
  const [opening, setOpening] = useState<AppId | null>(null);
  const shown = useRef(true);
  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);

  // An app whose code has yet to load shows its name and "Loading…" in the
  // click's own frame: the shell's change of screen (the new tab, the home
  // screen taken down) waits until that frame has been painted.
  const open = (id: AppId) => {
    if (!loadsWhenShown(id)) {
      openApp(id);
      return;
    }
    setOpening(id);
    void afterNextPaint().then(() => {
      if (shown.current) openApp(id);
    });
  };

  return (
    <>
      <div className="saphel-home">
        <h1 className="saphel-home-greeting">Salve, {name || "Traveler"}</h1>
        <p className="saphel-home-welcome">&gt; Welcome to the World of Tovrin_</p>
        <div className="saphel-home-grid">
          {APP_ORDER.map((id) => {
            const app = APP_REGISTRY[id];
            return (
              <button
                key={id}
                type="button"
                data-home-app={id}
                className="saphel-home-app saphel-box saphel-glow"
                onClick={() => open(id)}
              >
                <Glyph name={app.icon} size={2.5} className="saphel-home-app-icon" />
                <span className="saphel-home-app-name">{app.name}</span>
                <span className="saphel-home-app-description">{app.description}</span>
              </button>
            );
          })}
        </div>
        <FavColorPicker />
      </div>
      {opening && <AppLoading name={APP_REGISTRY[opening].name} />}
    </>
  );
}
