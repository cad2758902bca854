// What an app shows while its own screen is not part of the build.
import { APP_REGISTRY, type AppId } from "../frame/apps/appRegistry";
import { Glyph } from "../frame/icons/Glyph";

export function PlaceholderScreen({ app }: { app: AppId }) {
  const info = APP_REGISTRY[app];
  return (
    <div className="saphel-placeholder" data-placeholder-app={app}>
      <Glyph name={info.icon} size={3} />
      <div className="saphel-placeholder-name">{info.name}</div>
      <div>{info.description}</div>
      <div>&gt; This app is not available in this build yet.</div>
    </div>
  );
}
