// The detail view of one campaign: its session, members, packs and the
// danger zone.
import { useState } from "react";
import type { ConnectionState } from "../../frame/campaigns/connectionState";
import type { FabulaRecord } from "../../frame/campaigns/fabulaRecord";
import { Glyph } from "../../frame/icons/Glyph";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { useSessionHealth } from "../useSessionHealth";
import { DeleteFabulaDialog } from "./DeleteFabulaDialog";
import { LoadFragmentumDialog } from "./LoadFragmentumDialog";
import { sessionLine, type SessionLine } from "./sessionBoxText";

export interface FabulaCardProps {
  fabula: FabulaRecord;
  connection: ConnectionState;
  onHost: () => void;
  onEndSession: () => void;
  /** Resolves once the campaign file holds the new list; a failure is shown in the card. */
  onSetFragmenta: (fragmenta: string[]) => Promise<void>;
  /** Resolves once the campaign is gone; a failure is shown in the delete dialog. */
  onDelete: () => Promise<void>;
  /** A joined session's campaign: its packs and its deletion are not the player's to change. */
  readOnly?: boolean;
}

function StatusDot({ line }: { line: SessionLine }) {
  return <span className={`zoraz-dot is-${line.tone}`} data-zoraz-tone={line.tone} />;
}

function SessionBox({
  fabula,
  connection,
  onHost,
  onEndSession,
}: Pick<FabulaCardProps, "fabula" | "connection" | "onHost" | "onEndSession">) {
  const { health, error } = useSessionHealth();
  const hostedHere =
    connection.status === "hosting" && connection.fabula.id === fabula.id && connection.clavisZoraz !== "";
  const joinedHere = connection.status === "joined" && connection.fabula.id === fabula.id;

  let content;
  if (hostedHere) {
    const line = sessionLine("hosting", health, error);
    content = (
      <>
        <div className={`zoraz-session-line is-${line.tone}`} data-zoraz-session-line="">
          <StatusDot line={line} /> {line.text}
        </div>
        {line.tone !== "failed" && (
          <div className="zoraz-code-panel">
            <div className="zoraz-mono-dim">CLAVISNEXVS</div>
            <div className="zoraz-code" data-zoraz-code="">
              {connection.clavisZoraz}
            </div>
            <div className="zoraz-help">Share this 4-letter code with players to let them join.</div>
          </div>
        )}
        <button type="button" className="zoraz-button is-danger" onClick={onEndSession}>
          Stop Hosting
        </button>
      </>
    );
  } else if (joinedHere) {
    const line = sessionLine("joined", health, error);
    content = (
      <>
        <div className={`zoraz-session-line is-${line.tone}`} data-zoraz-session-line="">
          <StatusDot line={line} /> {line.text}
        </div>
        <button type="button" className="zoraz-button is-danger" onClick={onEndSession}>
          Leave Session
        </button>
      </>
    );
  } else {
    const busy = connection.status !== "disconnected";
    content = (
      <>
        <div className="zoraz-help">
          {busy
            ? "Disconnect from current session to host this one."
            : "Start hosting to let others join your session."}
        </div>
        <button type="button" className="zoraz-button is-host" disabled={busy} onClick={onHost}>
          <Glyph name="session" /> Host This FABVLA
        </button>
      </>
    );
  }

  return (
    <section className="zoraz-box" data-zoraz-box="session">
      <h3 className="zoraz-box-title">
        <Glyph name="session" /> Session
      </h3>
      {content}
    </section>
  );
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

export function FabulaCard({
  fabula,
  connection,
  onHost,
  onEndSession,
  onSetFragmenta,
  onDelete,
  readOnly = false,
}: FabulaCardProps) {
  const [showPacks, setShowPacks] = useState(false);
  const [showDelete, setShowDelete] = useState(false);
  const [typedName, setTypedName] = useState("");
  const [packProblem, setPackProblem] = useState<string | null>(null);
  const [deleteProblem, setDeleteProblem] = useState<string | null>(null);
  const [deleting, setDeleting] = useState(false);
  const packs = useWorkspaceStore((s) => s.fragmenta);
  const inThisSession = connection.status !== "disconnected" && connection.fabula.id === fabula.id;

  const closeDelete = () => {
    setShowDelete(false);
    setTypedName("");
    setDeleteProblem(null);
  };

  const setFragmenta = (fragmenta: string[]) => {
    setPackProblem(null);
    onSetFragmenta(fragmenta).catch((error: unknown) => setPackProblem(messageOf(error)));
  };

  const deleteCampaign = () => {
    if (inThisSession || deleting) return;
    setDeleting(true);
    setDeleteProblem(null);
    onDelete()
      .then(closeDelete, (error: unknown) => setDeleteProblem(messageOf(error)))
      .finally(() => setDeleting(false));
  };

  return (
    <div className="zoraz-card" data-zoraz-card={fabula.id}>
      <header>
        <h1 className="zoraz-card-name">{fabula.name}</h1>
        <div className="zoraz-mono-dim">{fabula.id}</div>
        {fabula.description && <p className="zoraz-card-description">{fabula.description}</p>}
      </header>

      <SessionBox fabula={fabula} connection={connection} onHost={onHost} onEndSession={onEndSession} />

      <div className="zoraz-box-row">
        <section className="zoraz-box" data-zoraz-box="members">
          <h3 className="zoraz-box-title">
            <Glyph name="members" /> Members
          </h3>
          {fabula.members.length === 0 ? (
            <div className="zoraz-help">No members yet</div>
          ) : (
            fabula.members.map((member) => (
              <div key={member.userId} className="zoraz-member" data-zoraz-member={member.userId}>
                <span className={`zoraz-badge${member.role === "dm" ? " is-dm" : ""}`}>
                  {member.role === "dm" ? "GERENS" : "PARTICEPS"}
                </span>
                <span>{member.name}</span>
              </div>
            ))
          )}
          <button
            type="button"
            className="zoraz-link"
            disabled
            title="Players join with the CLAVISNEXVS of a hosted session"
          >
            + Invite PARTICEPS
          </button>
        </section>

        <section className="zoraz-box" data-zoraz-box="fragmenta">
          <h3 className="zoraz-box-title">
            <Glyph name="scroll" /> Loaded FRAGMENTA
          </h3>
          {fabula.fragmenta.length === 0 ? (
            <div className="zoraz-help">No FRAGMENTA loaded</div>
          ) : (
            fabula.fragmenta.map((packId) => (
              <div key={packId} className="zoraz-pack" data-zoraz-fragmentum={packId}>
                <span>{packId}</span>
                {!readOnly && (
                  <button
                    type="button"
                    className="zoraz-icon-button"
                    aria-label={`Remove ${packId}`}
                    onClick={() => setFragmenta(fabula.fragmenta.filter((id) => id !== packId))}
                  >
                    <Glyph name="close" size={0.8} />
                  </button>
                )}
              </div>
            ))
          )}
          {packProblem && (
            <div role="alert" className="zoraz-problem" data-zoraz-problem="fragmenta">
              {packProblem}
            </div>
          )}
          {!readOnly && (
            <button type="button" className="zoraz-link" onClick={() => setShowPacks(true)}>
              + Load FRAGMENTVM
            </button>
          )}
        </section>
      </div>

      {!readOnly && (
        <section className="zoraz-danger" data-zoraz-box="danger">
          <h3 className="zoraz-box-title">Danger Zone</h3>
          <div className="zoraz-danger-name">Delete this FABVLA</div>
          <div className="zoraz-help">This action cannot be undone. All data will be permanently deleted.</div>
          {inThisSession && <div className="zoraz-help">Disconnect from the session before deleting.</div>}
          <button
            type="button"
            className="zoraz-button is-danger"
            disabled={inThisSession}
            onClick={() => setShowDelete(true)}
          >
            Delete FABVLA
          </button>
        </section>
      )}

      {showPacks && (
        <LoadFragmentumDialog
          packs={packs}
          loaded={fabula.fragmenta}
          onChoose={(packId) => {
            setFragmenta([...fabula.fragmenta, packId]);
            setShowPacks(false);
          }}
          onClose={() => setShowPacks(false)}
        />
      )}
      {showDelete && (
        <DeleteFabulaDialog
          name={fabula.name}
          typed={typedName}
          onTyped={setTypedName}
          onCancel={closeDelete}
          onDelete={deleteCampaign}
          busy={deleting}
          problem={deleteProblem}
        />
      )}
    </div>
  );
}
