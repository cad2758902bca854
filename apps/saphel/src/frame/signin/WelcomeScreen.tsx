// The sign-in screen: loads settings, the stored session and the workspace,
// shows whether the service answers, and offers signing in, creating an
// account or continuing with the cached session.
import { useEffect, useRef, useState } from "react";
import { isEarlySessionKnown, takeSignInPreparation } from "./signInPreparation";
import { useAuthStore } from "../account/useAuthStore";
import { Glyph } from "../icons/Glyph";
import { UnsavedWorkNotice } from "../notices/UnsavedWorkNotice";
import { useSettingsStore } from "../settings/useSettingsStore";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { loginProblem, registrationProblem } from "./formChecks";
import { ErrorBox, FormField, FormView } from "./FormView";
import "./signin.css";

type View = "welcome" | "login" | "register";

const EMAIL_PLACEHOLDER = "you@tovrin.example";
const PASSWORD_PLACEHOLDER = "••••••••";

/** How often the sign-in screen asks whether the service answers. */
export const HEALTH_RECHECK_MS = 5000;

function WorkspaceBox({
  path,
  supported,
  problem,
}: {
  path: string | null;
  supported: boolean;
  problem: string | null;
}) {
  return (
    <div className="saphel-signin-workspace saphel-box">
      <div className="saphel-signin-label">&gt; WORKSPACE_PATH</div>
      <div className="saphel-signin-workspace-row">
        <div className="saphel-signin-workspace-path">
          {path ? (
            <>
              <Glyph name="folder" />
              <span title={path} data-workspace-path="">
                {path}
              </span>
            </>
          ) : (
            <span style={{ color: "var(--saphel-text-muted)" }}>NULL</span>
          )}
        </div>
        {supported ? (
          <button
            type="button"
            className="saphel-signin-small-button"
            onClick={() => void useWorkspaceStore.getState().openWorkspace()}
          >
            {path ? "CHANGE" : "SELECT"}
          </button>
        ) : (
          <span style={{ color: "var(--saphel-danger)", fontSize: 11 }}>[UNSUPPORTED]</span>
        )}
      </div>
      {!path && <div className="saphel-signin-hint">&gt; Select folder for Fabulae, Personae, and user content.</div>}
      {problem && (
        <div className="saphel-signin-workspace-problem" role="alert" data-workspace-problem="">
          {problem}
        </div>
      )}
    </div>
  );
}

export function WelcomeScreen() {
  const [view, setView] = useState<View>("welcome");
  const [displayName, setDisplayName] = useState("");
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [confirmPassword, setConfirmPassword] = useState("");
  const [localError, setLocalError] = useState<string | null>(null);
  // A start that finished while the start screen showed leaves nothing to wait for.
  const [authReady, setAuthReady] = useState(isEarlySessionKnown);

  const workspacePath = useSettingsStore((s) => s.workspacePath);
  const settingsLoaded = useSettingsStore((s) => s.isLoaded);
  const isOnline = useAuthStore((s) => s.isOnline);
  const isChecking = useAuthStore((s) => s.isChecking);
  const cachedSession = useAuthStore((s) => s.cachedSession);
  const storeError = useAuthStore((s) => s.error);
  const isSupported = useWorkspaceStore((s) => s.isSupported);
  const workspaceProblem = useWorkspaceStore((s) => s.error);

  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    const preparation = takeSignInPreparation();
    void (async () => {
      await preparation.session;
      setAuthReady(true);
      await preparation.workspace;
    })();
  }, []);

  // The service may come back (or go) while this screen is shown: keep asking.
  useEffect(() => {
    if (!authReady) return;
    let stopped = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const next = () => {
      timer = setTimeout(() => {
        void useAuthStore
          .getState()
          .checkOnline()
          .finally(() => {
            if (!stopped) next();
          });
      }, HEALTH_RECHECK_MS);
    };
    next();
    return () => {
      stopped = true;
      clearTimeout(timer);
    };
  }, [authReady]);

  if (!settingsLoaded || !authReady) {
    return <div className="saphel-signin-initializing">INITIALIZING...</div>;
  }

  const shownError = localError ?? storeError;

  // Each view starts without the failures of another (a sign-in error is no
  // registration error).
  const show = (next: View) => {
    setLocalError(null);
    useAuthStore.getState().clearError();
    setView(next);
  };

  const back = () => {
    if (view === "register") setConfirmPassword("");
    show("welcome");
  };

  // The e-mail and password are shared by both forms.
  const emailField = {
    type: "email",
    name: "email",
    value: email,
    placeholder: EMAIL_PLACEHOLDER,
    autoComplete: "email",
    onChange: setEmail,
  } as const;
  const passwordField = {
    type: "password",
    name: "password",
    value: password,
    placeholder: PASSWORD_PLACEHOLDER,
    autoComplete: "current-password",
    onChange: setPassword,
  } as const;

  const submitLogin = () => {
    setLocalError(null);
    const problem = loginProblem(email, password);
    if (problem) return setLocalError(problem);
    void useAuthStore.getState().login(email, password);
  };

  const submitRegister = () => {
    setLocalError(null);
    const problem = registrationProblem(displayName, email, password, confirmPassword);
    if (problem) return setLocalError(problem);
    void useAuthStore.getState().register(displayName, email, password);
  };

  const continueOffline = () => {
    setLocalError(null);
    void useAuthStore.getState().loginOffline();
  };

  let commands;
  if (!workspacePath) {
    commands = <div className="saphel-signin-offline">&gt; Select workspace to continue_</div>;
  } else if (isOnline) {
    commands = (
      <>
        <button type="button" className="saphel-signin-big-button saphel-box saphel-glow" onClick={() => show("login")}>
          [ SIGN IN ]
        </button>
        <button type="button" className="saphel-signin-link" onClick={() => show("register")}>
          CREATE ACCOUNT
        </button>
      </>
    );
  } else if (cachedSession) {
    commands = (
      <button
        type="button"
        className="saphel-signin-big-button saphel-box saphel-glow is-warning"
        onClick={continueOffline}
      >
        [ CONTINUE OFFLINE ]
      </button>
    );
  } else {
    commands = (
      <div className="saphel-signin-offline">
        <div>[NO CONNECTION TO SERVER]</div>
        <div style={{ marginTop: 6, fontSize: 11 }}>Connect to network to authenticate.</div>
      </div>
    );
  }

  return (
    <div className="saphel-signin">
      <div className="saphel-signin-scanlines" />
      <div className="saphel-signin-glow" />

      {view === "welcome" && (
        <div className="saphel-signin-view animate-fade-in" data-view="welcome">
          <div className="saphel-signin-boot">&gt; SYSTEM BOOT SEQUENCE COMPLETE</div>
          <h1 className="saphel-signin-title">TOVRIN;SAPHEL</h1>
          <div className="saphel-signin-subtitle">VIRTUAL TABLETOP SYSTEM</div>
          <div className="saphel-signin-status" data-reachability={isOnline ? "online" : "offline"}>
            {isOnline ? (
              <span style={{ color: "var(--saphel-success)" }}>
                <span className="saphel-signin-dot is-lit" />
                ONLINE
              </span>
            ) : (
              <span style={{ color: "var(--saphel-text-muted)" }}>
                <span className="saphel-signin-dot" />
                OFFLINE
              </span>
            )}
            {cachedSession && !isOnline && <span style={{ color: "var(--saphel-warning)" }}>[CACHED SESSION]</span>}
          </div>
          <WorkspaceBox path={workspacePath} supported={isSupported} problem={workspaceProblem} />
          <ErrorBox text={shownError} />
          <UnsavedWorkNotice />
          <div className="saphel-signin-commands">{commands}</div>
        </div>
      )}

      {view === "login" && (
        <FormView
          view="login"
          heading="AUTHENTICATION"
          error={shownError}
          submitLabel="[ SUBMIT ]"
          busyLabel="AUTHENTICATING..."
          busy={isChecking}
          onSubmit={submitLogin}
          onBack={back}
        >
          <FormField label="EMAIL" {...emailField} autoFocus />
          <FormField label="PASSWORD" {...passwordField} autoComplete="current-password" />
        </FormView>
      )}

      {view === "register" && (
        <FormView
          view="register"
          heading="NEW USER"
          error={shownError}
          submitLabel="[ CREATE ACCOUNT ]"
          busyLabel="CREATING..."
          busy={isChecking}
          onSubmit={submitRegister}
          onBack={back}
        >
          <FormField
            label="DISPLAY_NAME"
            type="text"
            name="displayName"
            value={displayName}
            placeholder="Your Name"
            autoComplete="nickname"
            autoFocus
            onChange={setDisplayName}
          />
          <FormField label="EMAIL" {...emailField} />
          <FormField label="PASSWORD" {...passwordField} autoComplete="new-password" />
          <FormField
            label="CONFIRM_PASSWORD"
            {...passwordField}
            name="confirmPassword"
            value={confirmPassword}
            autoComplete="new-password"
            onChange={setConfirmPassword}
          />
        </FormView>
      )}

      <div className="saphel-signin-version">v0.1.0</div>
    </div>
  );
}
