// App id → the screen the shell shows for it. Every screen sits inside an error boundary, so a failure in one shows in
// that screen and never blanks the app.
import { Suspense, type ComponentType } from "react";
import { APP_REGISTRY, type AppId } from "../frame/apps/appRegistry";
import { ErrorBoundary } from "../frame/errors/ErrorBoundary";
import { ArchivaScreen } from "../library/archiva/ArchivaScreen";
import { NexusScreen } from "../sessions/zoraz/NexusScreen";
import { AppLoading } from "./AppLoading";
import { loadedAfterPaint, type LoadedAfterPaint } from "./loadedAfterPaint";

// RERIDE and DOZUZADORIZ bring the rich-text editor with them: they load
// when first opened.
const Reride = loadedAfterPaint(() => import("../authoring/screen/RerideScreen").then((m) => m.RerideScreen));
const Manuscripta = loadedAfterPaint(() =>
  import("../layout/screen/ManuscriptaScreen").then((m) => m.ManuscriptaScreen),
);
// CODEX brings its virtualised list and the rules-text renderer: it loads when first opened too.
const Codex = loadedAfterPaint(() => import("../library/codex/CodexScreen").then((m) => m.CodexScreen));

// PDA brings the world store (and three.js with it) for its map views: it loads when first opened.
const Pda = loadedAfterPaint(() => import("../characters/pda/PdaScreen").then((m) => m.PdaScreen));

// The 3D world (and three.js with it) loads when DUDEZI is first shown.
const Mundus = loadedAfterPaint(() => import("../world/screen/MundusScreen").then((m) => m.MundusScreen));

// ZUZUDAVEDO brings its 3D editor with it: it loads when first opened.
const Fabricator = loadedAfterPaint(() => import("../props/screens/FabricatorScreen").then((m) => m.FabricatorScreen));

/** The screens whose code loads the first time they are shown. */
const loadedOnFirstShowing: Partial<Record<AppId, LoadedAfterPaint>> = {
  reride: Reride,
  pda: Pda,
  codex: Codex,
  mundus: Mundus,
  manuscripta: Manuscripta,
  fabricator: Fabricator,
};

/** True while the app's screen code has not loaded yet: showing it starts with its loading view. */
export function loadsWhenShown(app: AppId): boolean {
  const screen = loadedOnFirstShowing[app];
  return screen !== undefined && !screen.loaded();
}

const guarded = (app: AppId, Screen: ComponentType): ComponentType => {
  const Guarded = () => (
    <ErrorBoundary label={APP_REGISTRY[app].name}>
      <Suspense fallback={<AppLoading name={APP_REGISTRY[app].name} />}>
        <Screen />
      </Suspense>
    </ErrorBoundary>
  );
  Guarded.displayName = `Guarded(${app})`;
  return Guarded;
};

const screens: Readonly<Record<AppId, ComponentType>> = {
  nexus: NexusScreen,
  reride: Reride.Screen,
  pda: Pda.Screen,
  codex: Codex.Screen,
  archiva: ArchivaScreen,
  mundus: Mundus.Screen,
  manuscripta: Manuscripta.Screen,
  fabricator: Fabricator.Screen,
};

export const appScreens = Object.fromEntries(
  (Object.keys(screens) as AppId[]).map((app) => [app, guarded(app, screens[app])]),
) as Readonly<Record<AppId, ComponentType>>;
