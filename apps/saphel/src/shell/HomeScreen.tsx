// The home screen: a greeting, one button per app and the colour picker.
import { useAuthStore } from "../frame/account/useAuthStore";
import { APP_ORDER, APP_REGISTRY } from "../frame/apps/appRegistry";
import { useAppStore } from "../frame/apps/useAppStore";
import { Glyph } from "../frame/icons/Glyph";
import { FavColorPicker } from "../frame/theme/FavColorPicker";

export function HomeScreen() {
  const name = useAuthStore((s) => s.session?.user.name);
  const openApp = useAppStore((s) => s.openApp);
  return (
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
              onClick={() => openApp(id)}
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
  );
}
