// The sign-in screen's start: the settings and the session (whose refresh
// may sign the user in at once, so that the shell shows instead) side by
// side, and the workspace once the settings name its folder. The page begins it while its start screen is still shown, and
// the sign-in screen takes that start over instead of beginning only once the
// start screen has gone.
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { useAuthStore } from "../account/useAuthStore";
import { useSettingsStore } from "../settings/useSettingsStore";

export interface SignInPreparation {
  /** Settings and session are known. */
  session: Promise<void>;
  /** The workspace too. */
  workspace: Promise<void>;
}

let early: SignInPreparation | null = null;
/** The early preparation once its settings and session are known. */
let earlyKnown: SignInPreparation | null = null;

function prepare(): SignInPreparation {
  // The settings and the session come from different places and neither needs
  // the other: both are asked for at once. The workspace's folder is a setting.
  const settings = useSettingsStore.getState().init();
  const session = Promise.all([settings, useAuthStore.getState().init()]).then(() => {});
  const workspace = settings.then(() => useWorkspaceStore.getState().init());
  return { session, workspace: Promise.all([session, workspace]).then(() => {}) };
}

/** Begins the preparation now, once, for the sign-in screen to take over. */
export function prepareSignInEarly(): void {
  if (early) return;
  const preparation = prepare();
  early = preparation;
  // A failure is met where the sign-in screen awaits the preparation.
  preparation.session.then(
    () => {
      earlyKnown = preparation;
    },
    () => {},
  );
}

/**
 * Whether the preparation begun early, not yet taken, already knows the
 * settings and the session: the sign-in screen that takes it over then has
 * nothing left to wait for when it first shows.
 */
export function isEarlySessionKnown(): boolean {
  return early !== null && earlyKnown === early;
}

/** The preparation begun early, or a new one; each is taken once. */
export function takeSignInPreparation(): SignInPreparation {
  const taken = early ?? prepare();
  early = null;
  return taken;
}

/** Forgets a preparation nobody took (the shell showed instead): a later sign-in screen begins anew. */
export function dropSignInPreparation(): void {
  early = null;
}
