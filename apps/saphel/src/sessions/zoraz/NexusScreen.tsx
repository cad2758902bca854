// ZORAZ: the campaigns (FABVLAE) of the workspace, hosting one of them as a
// session, and joining another GERENS's session with its CLAVISNEXVS.
import { useCallback, useEffect, useState } from "react";
import { useAuthStore } from "../../frame/account/useAuthStore";
import { useAppStore } from "../../frame/apps/useAppStore";
import type { FabulaRecord } from "../../frame/campaigns/fabulaRecord";
import { Glyph } from "../../frame/icons/Glyph";
import { useSatelliteStore } from "../../frame/panels/useSatelliteStore";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { requestClavisZoraz, validateClavisZoraz } from "../relayRequests";
import { useP2PStore } from "../useP2PStore";
import { useSessionHealth } from "../useSessionHealth";
import { initWebRTC } from "../webrtcSupport";
import { CreateFabulaDialog } from "./CreateFabulaDialog";
import { FabulaCard } from "./FabulaCard";
import { JoinSessionDialog } from "./JoinSessionDialog";
import { sessionLine } from "./sessionBoxText";
import { hostCampaign, joinSession } from "./sessionFlows";
import "./zoraz.css";
import { SkippedFilesNotice } from "../../frame/notices/SkippedFilesNotice";

/** Closes the peer session first, then the app's connection state. */
export function endSession(): void {
  useP2PStore.getState().disconnect();
  useAppStore.getState().disconnect();
}

function SessionBanner() {
  const connection = useAppStore((s) => s.connection);
  const { health, error } = useSessionHealth();
  if (connection.status === "disconnected") return null;
  const hosting = connection.status === "hosting";
  const line = sessionLine(hosting ? "hosting" : "joined", health, error);
  return (
    <div className="zoraz-banner" data-zoraz-banner={connection.status}>
      <div className="zoraz-banner-head">
        <span className={`zoraz-dot is-${line.tone}`} />
        <span>
          {hosting ? "GERENS" : "ZORAZ"}: {connection.fabula.name || "Unknown"}
        </span>
        <button type="button" className="zoraz-banner-end" onClick={endSession}>
          Disconnect
        </button>
      </div>
      {line.tone !== "hosting" && line.tone !== "joined" && (
        <div
          className={`zoraz-banner-status is-${line.tone}`}
          role={line.tone === "failed" ? "alert" : undefined}
          data-zoraz-banner-status=""
        >
          {line.text}
        </div>
      )}
    </div>
  );
}

function FabulaList({
  fabulae,
  active,
  onPick,
  unread,
}: {
  fabulae: FabulaRecord[];
  active: FabulaRecord | null;
  onPick: (f: FabulaRecord) => void;
  /** Whether campaign files were left out because they could not be read. */
  unread: boolean;
}) {
  if (fabulae.length === 0) {
    // Never "none yet" while campaign files are there that could not be read.
    return unread ? null : (
      <div className="zoraz-empty">
        <div>No FABVLAE yet</div>
        <div className="zoraz-help">Create your first FABVLA</div>
      </div>
    );
  }
  return (
    <div className="zoraz-list">
      {fabulae.map((fabula) => (
        <button
          key={fabula.id}
          type="button"
          className={`zoraz-list-item${active?.id === fabula.id ? " is-active" : ""}`}
          data-zoraz-fabula={fabula.id}
          aria-pressed={active?.id === fabula.id}
          onClick={() => onPick(fabula)}
        >
          <span className="zoraz-list-name">{fabula.name}</span>
          <span className="zoraz-mono-dim">{fabula.id}</span>
          {fabula.description && <span className="zoraz-list-description">{fabula.description}</span>}
        </button>
      ))}
    </div>
  );
}

export function NexusScreen() {
  const fabulae = useAppStore((s) => s.fabulae);
  const fabulaeLoaded = useAppStore((s) => s.fabulaeLoaded);
  const skippedFabulae = useAppStore((s) => s.skippedFabulae);
  const activeFabula = useAppStore((s) => s.activeFabula);
  const connection = useAppStore((s) => s.connection);
  const user = useAuthStore((s) => s.session?.user ?? null);
  const workspacePath = useWorkspaceStore((s) => s.workspacePath);

  const [showCreate, setShowCreate] = useState(false);
  const [showJoin, setShowJoin] = useState(false);
  const [newName, setNewName] = useState("");
  const [newDescription, setNewDescription] = useState("");
  const [code, setCode] = useState("");
  const [joining, setJoining] = useState(false);
  const [joinProblem, setJoinProblem] = useState<string | null>(null);
  const [hosting, setHosting] = useState(false);

  useEffect(() => {
    if (user) useP2PStore.getState().setPeerInfo(user.id, user.name || "Player");
  }, [user]);

  // Sessions start here: the choice of WebRTC is made now, so that a desktop
  // host gets its bridge ready while the user picks a campaign.
  useEffect(() => {
    void initWebRTC();
  }, []);

  useEffect(() => {
    if (workspacePath && !fabulaeLoaded) void useAppStore.getState().loadFabulae();
  }, [workspacePath, fabulaeLoaded]);

  const closeCreate = useCallback(() => {
    setShowCreate(false);
    setNewName("");
    setNewDescription("");
  }, []);
  const closeJoin = useCallback(() => {
    setShowJoin(false);
    setCode("");
    setJoinProblem(null);
  }, []);

  const create = async () => {
    const name = newName.trim();
    if (name === "") return;
    const description = newDescription.trim();
    const app = useAppStore.getState();
    const record = await app.createFabula(name, description === "" ? undefined : description);
    app.setActiveFabula(record);
    closeCreate();
  };

  const host = async (fabula: FabulaRecord) => {
    if (hosting) return;
    setHosting(true);
    try {
      const app = useAppStore.getState();
      await hostCampaign(fabula, user, {
        requestClavisZoraz: (f, u) => requestClavisZoraz(f, u),
        hostFabula: app.hostFabula,
        setActiveFabula: app.setActiveFabula,
        host: (c) => useP2PStore.getState().host(c),
        openTaberna: () => useSatelliteStore.getState().openSatellite("taberna"),
      });
    } finally {
      setHosting(false);
    }
  };

  const join = async () => {
    if (joining) return;
    setJoining(true);
    setJoinProblem(null);
    const app = useAppStore.getState();
    try {
      const outcome = await joinSession(code, {
        validateClavisZoraz: (c) => validateClavisZoraz(c),
        joinFabula: app.joinFabula,
        join: (c) => useP2PStore.getState().join(c),
        openTaberna: () => useSatelliteStore.getState().openSatellite("taberna"),
      });
      if (outcome.ok) closeJoin();
      else setJoinProblem(outcome.reason);
    } finally {
      setJoining(false);
    }
  };

  const pick = (fabula: FabulaRecord) => {
    useAppStore.getState().setActiveFabula(activeFabula?.id === fabula.id ? null : fabula);
  };

  return (
    <div className="zoraz-screen" data-screen="nexus">
      <aside className="zoraz-column">
        <header className="zoraz-header">
          <div className="zoraz-title">
            <Glyph name="nexus" size={1.2} /> ZORAZ
          </div>
          <div className="zoraz-subtitle">FABVLAE</div>
        </header>
        <SessionBanner />
        <div className="zoraz-section-title">Your FABVLAE</div>
        <SkippedFilesNotice files={skippedFabulae} noun="campaign file" />
        <FabulaList fabulae={fabulae} active={activeFabula} onPick={pick} unread={skippedFabulae.length > 0} />
        <div className="zoraz-column-actions">
          <button type="button" className="zoraz-button is-primary" onClick={() => setShowCreate(true)}>
            + New FABVLA
          </button>
          <button type="button" className="zoraz-button" onClick={() => setShowJoin(true)}>
            Join Session
          </button>
        </div>
      </aside>

      <main className="zoraz-detail">
        {activeFabula ? (
          <FabulaCard
            key={activeFabula.id}
            fabula={activeFabula}
            connection={connection}
            onHost={() => void host(activeFabula)}
            onEndSession={endSession}
            onSetFragmenta={(fragmenta) => useAppStore.getState().updateFabula(activeFabula.id, { fragmenta })}
            onDelete={async () => {
              const app = useAppStore.getState();
              await app.removeFabula(activeFabula.id);
              app.setActiveFabula(null);
            }}
          />
        ) : connection.status === "joined" ? (
          // The joined session is not one of the player's campaigns: shown, never listed or edited.
          <FabulaCard
            key={`joined:${connection.fabula.id}`}
            fabula={connection.fabula}
            connection={connection}
            readOnly
            onHost={() => {}}
            onEndSession={endSession}
            onSetFragmenta={async () => {}}
            onDelete={async () => {}}
          />
        ) : (
          <div className="zoraz-nothing">
            <Glyph name="nexus" size={4} />
            <div className="zoraz-nothing-title">Select or create a FABVLA</div>
            <div className="zoraz-help">FABVLAE connect players and content</div>
          </div>
        )}
      </main>

      {showCreate && (
        <CreateFabulaDialog
          name={newName}
          description={newDescription}
          userId={user?.id ?? null}
          onName={setNewName}
          onDescription={setNewDescription}
          onCancel={closeCreate}
          onCreate={create}
        />
      )}
      {showJoin && (
        <JoinSessionDialog
          code={code}
          busy={joining}
          problem={joinProblem}
          onCode={(next) => {
            setCode(next);
            setJoinProblem(null);
          }}
          onCancel={closeJoin}
          onJoin={() => void join()}
        />
      )}
    </div>
  );
}
