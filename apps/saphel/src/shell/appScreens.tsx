// App id → the screen the shell shows for it. An app whose screen has not
// landed yet shows its placeholder; each app's own screen replaces its entry.
import { lazy, type ComponentType } from "react";
import type { AppId } from "../frame/apps/appRegistry";
import { NexusScreen } from "../sessions/zoraz/NexusScreen";
import { PlaceholderScreen } from "./PlaceholderScreen";

const placeholder = (app: AppId): ComponentType => {
  const Screen = () => <PlaceholderScreen app={app} />;
  Screen.displayName = `Placeholder(${app})`;
  return Screen;
};

// The 3D world (and three.js with it) loads when DUDEZI is first shown.
const MundusTrialView = lazy(() => import("../world/MundusTrialView").then((m) => ({ default: m.MundusTrialView })));

export const appScreens: Readonly<Record<AppId, ComponentType>> = {
  nexus: NexusScreen,
  reride: placeholder("reride"),
  pda: placeholder("pda"),
  codex: placeholder("codex"),
  archiva: placeholder("archiva"),
  mundus: MundusTrialView,
  manuscripta: placeholder("manuscripta"),
  fabricator: placeholder("fabricator"),
};
