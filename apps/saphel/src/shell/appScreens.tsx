// App id → the screen the shell shows for it. Every screen sits inside an error boundary, so a failure in one shows in
// that screen and never blanks the app.
import { lazy, Suspense, type ComponentType } from "react";
import { APP_REGISTRY, type AppId } from "../frame/apps/appRegistry";
import { ErrorBoundary } from "../frame/errors/ErrorBoundary";
import { ArchivaScreen } from "../library/archiva/ArchivaScreen";
import { NexusScreen } from "../sessions/zoraz/NexusScreen";
import { AppLoading } from "./AppLoading";

// RERIDE and DOZUZADORIZ bring the rich-text editor with them: they load
// when first opened.
const RerideScreen = lazy(() =>
  import("../authoring/screen/RerideScreen").then((module) => ({ default: module.RerideScreen })),
);
const ManuscriptaScreen = lazy(() =>
  import("../layout/screen/ManuscriptaScreen").then((module) => ({ default: module.ManuscriptaScreen })),
);
// CODEX brings its virtualised list and the rules-text renderer: it loads when first opened too.
const CodexScreen = lazy(() =>
  import("../library/codex/CodexScreen").then((module) => ({ default: module.CodexScreen })),
);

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

// PDA brings the world store (and three.js with it) for its map views: it loads when first opened.
const PdaScreen = lazy(() => import("../characters/pda/PdaScreen").then((m) => ({ default: m.PdaScreen })));

// The 3D world (and three.js with it) loads when DUDEZI is first shown.
const MundusScreen = lazy(() => import("../world/screen/MundusScreen").then((m) => ({ default: m.MundusScreen })));

// ZUZUDAVEDO brings its 3D editor with it: it loads when first opened.
const FabricatorScreen = lazy(() =>
  import("../props/screens/FabricatorScreen").then((m) => ({ default: m.FabricatorScreen })),
);

const screens: Readonly<Record<AppId, ComponentType>> = {
  nexus: NexusScreen,
  reride: RerideScreen,
  pda: PdaScreen,
  codex: CodexScreen,
  archiva: ArchivaScreen,
  mundus: MundusScreen,
  manuscripta: ManuscriptaScreen,
  fabricator: FabricatorScreen,
};

export const appScreens = Object.fromEntries(
  (Object.keys(screens) as AppId[]).map((app) => [app, guarded(app, screens[app])]),
) as Readonly<Record<AppId, ComponentType>>;
