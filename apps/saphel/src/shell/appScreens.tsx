// App id → the screen the shell shows for it. An app whose screen has not
// landed yet shows its placeholder; each app's own screen replaces its entry.
// Screens built on large libraries are loaded when first shown.
import { lazy, type ComponentType } from "react";
import type { AppId } from "../frame/apps/appRegistry";
import { NexusScreen } from "../sessions/zoraz/NexusScreen";
import { PlaceholderScreen } from "./PlaceholderScreen";

const ManuscriptaScreen = lazy(() =>
  import("../layout/screen/ManuscriptaScreen").then((m) => ({ default: m.ManuscriptaScreen })),
);

const placeholder = (app: AppId): ComponentType => {
  const Screen = () => <PlaceholderScreen app={app} />;
  Screen.displayName = `Placeholder(${app})`;
  return Screen;
};

export const appScreens: Readonly<Record<AppId, ComponentType>> = {
  nexus: NexusScreen,
  reride: placeholder("reride"),
  pda: placeholder("pda"),
  codex: placeholder("codex"),
  archiva: placeholder("archiva"),
  mundus: placeholder("mundus"),
  manuscripta: ManuscriptaScreen,
  fabricator: placeholder("fabricator"),
};
