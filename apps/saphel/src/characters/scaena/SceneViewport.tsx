// The centre of SCAENA: the 3D map when there is one to show (a persona's
// token can be dropped on it), otherwise a panel with the session's state
// and, during a session, the sketch map. A joined player sees the map the
// GERENS shares, or is told that none is shared.
import { useAppStore } from "../../frame/apps/useAppStore";
import type { ConnectionState } from "../../frame/campaigns/connectionState";
import { Glyph } from "../../frame/icons/Glyph";
import { type SessionHealth, useP2PStore, useSessionHealth } from "../../sessions";
import { placeDroppedMeeple, useMundusStore, useSharedMapStore } from "../../world";
import { MundusScreen } from "../../world/screen";
import { GOLD } from "../session/palette";
import { SessionDot } from "../session/SessionDot";
import { SketchMapCanvas } from "../sketchmap/SketchMapCanvas";
import { TokenDropTarget } from "./TokenDropTarget";

/** What a joined player's viewport says of the session: only a working one is "Connected". */
export function joinedStateText(health: SessionHealth): string {
  switch (health) {
    case "live":
    case "relay-lost":
      return "Connected to DM";
    case "ended":
      return "Session ended";
    case "failed":
      return "Connection failed";
    default:
      return "Connecting to DM...";
  }
}

function SessionState({ connection }: { connection: ConnectionState }) {
  const players = useP2PStore((s) => s.peers.length);
  const { health } = useSessionHealth();
  if (connection.status === "disconnected") {
    return (
      <span className="saphel-viewport-state" data-viewport-state="none">
        <span className="saphel-viewport-dot" /> No session
      </span>
    );
  }
  return (
    <span className="saphel-viewport-state" data-viewport-state={connection.status} data-health={health}>
      <SessionDot connection={connection} />{" "}
      {connection.status === "hosting"
        ? `Hosting (${players} ${players === 1 ? "player" : "players"})`
        : joinedStateText(health)}
      {connection.status === "hosting" && connection.clavisZoraz && (
        <span data-viewport-code="" style={{ color: GOLD, fontWeight: 700, letterSpacing: "0.2em" }}>
          {connection.clavisZoraz}
        </span>
      )}
    </span>
  );
}

function ViewportPanel({ connection, hasMap }: { connection: ConnectionState; hasMap: boolean }) {
  return (
    <div className="saphel-viewport" data-scene-viewport="panel">
      <div className="saphel-viewport-head">
        <Glyph name="map" /> VIEWPORT
        {connection.status !== "disconnected" &&
          (hasMap ? (
            <span className="saphel-viewport-chip is-map" data-viewport-chip="map">
              <Glyph name="globe" /> DUDEZI
            </span>
          ) : (
            <span className="saphel-viewport-chip is-sketch" data-viewport-chip="sketch">
              <Glyph name="canvas2d" /> 2D
            </span>
          ))}
        <SessionState connection={connection} />
      </div>
      <div className="saphel-viewport-body">
        {connection.status === "hosting" ? (
          <>
            <SketchMapCanvas isHost />
            <div className="saphel-viewport-tip">
              <Glyph name="tip" /> Tip: Open DUDEZI from the + menu for 3D terrain editing
            </div>
          </>
        ) : connection.status === "joined" ? (
          <>
            <SketchMapCanvas isHost={false} />
            {!hasMap && (
              <div className="saphel-viewport-tip" data-viewport-no-map="">
                <Glyph name="map" /> No map shared: the DM has no map open
              </div>
            )}
          </>
        ) : (
          <div className="saphel-viewport-empty">
            <Glyph name="scaena" size={2.5} />
            <div>No active session</div>
            <div className="saphel-muted">Host or join a FABVLA in ZORAZ to use the viewport</div>
          </div>
        )}
      </div>
    </div>
  );
}

export function SceneViewport() {
  const connection = useAppStore((s) => s.connection);
  const mundusOpen = useAppStore((s) => s.openApps.includes("mundus"));
  const ownMap = useMundusStore((s) => s.currentMap !== null);
  const sharedMap = useSharedMapStore((s) => s.map !== null);
  const joined = connection.status === "joined";
  // A joined player's view shows what the GERENS shares, whatever the player has open.
  const hasMap = joined ? sharedMap : ownMap;
  if (joined ? sharedMap : mundusOpen) {
    // The world's own placing: the pointer's point on the terrain, broadcast while hosting.
    return (
      <TokenDropTarget
        onPlace={(_, pointer, text) =>
          placeDroppedMeeple(useMundusStore.getState(), text, pointer.clientX, pointer.clientY)
        }
      >
        <MundusScreen />
      </TokenDropTarget>
    );
  }
  return <ViewportPanel connection={connection} hasMap={hasMap} />;
}
