// PARTICIPES: the floating list of the session's participants.
import { useEffect } from "react";
import { useAppStore } from "../../frame/apps/useAppStore";
import { Glyph } from "../../frame/icons/Glyph";
import { SatelliteWindow } from "../../frame/panels/SatelliteWindow";
import { useSatelliteStore } from "../../frame/panels/useSatelliteStore";
import { MemberList } from "./MemberList";
import { countsText, memberCounts } from "./memberList";
import { GOLD } from "./palette";
import { RoleBadge } from "./RoleBadge";
import { fabulaRole } from "./roles";
import { SessionDot } from "./SessionDot";
import { useSessionCampaign, useSessionUserId } from "./sessionCampaign";
import { endedText, relayLostText, type SessionHealth, useSessionHealth } from "../../sessions";
import "./sessionPanels.css";

/** Only a working session may claim a connection to the host. */
export function joinedLine(health: SessionHealth): string {
  switch (health) {
    case "live":
      return "Connected to host";
    case "relay-lost":
      return relayLostText("joined");
    case "failed":
      return "Connection failed";
    case "ended":
      return endedText("joined");
    default:
      return "Connecting to host...";
  }
}

export function ParticipesPanel() {
  const satellite = useSatelliteStore((s) => s.satellites.particeps);
  const openSatellite = useSatelliteStore((s) => s.openSatellite);
  const connection = useAppStore((s) => s.connection);
  const fabula = useSessionCampaign();
  const userId = useSessionUserId();
  const { health } = useSessionHealth();
  const inSession = connection.status !== "disconnected";

  useEffect(() => {
    if (inSession && !satellite.isOpen) openSatellite("particeps", { docked: false });
  }, [inSession, satellite.isOpen, openSatellite]);

  if (!satellite.isOpen || satellite.isMinimized) return null;

  return (
    <SatelliteWindow
      id="particeps"
      title="PARTICIPES"
      icon={<Glyph name="members" />}
      minWidth={240}
      minHeight={200}
      canClose={false}
      statusIndicator={<SessionDot connection={connection} />}
    >
      <div data-particeps="" className="saphel-particeps">
        {fabula ? (
          <>
            <div className="saphel-particeps-head">
              <div className="saphel-particeps-name">{fabula.name}</div>
              <div data-particeps-counts="" className="saphel-particeps-counts">
                {countsText(memberCounts(fabula))}
              </div>
              {connection.status === "hosting" && connection.clavisZoraz && (
                <div data-particeps-session="">
                  Session:{" "}
                  <span style={{ color: GOLD, fontWeight: 700, letterSpacing: "0.2em" }}>{connection.clavisZoraz}</span>
                </div>
              )}
              {connection.status === "hosting" && health === "relay-lost" && (
                <div data-particeps-relay="lost" style={{ color: "var(--saphel-warning)" }}>
                  {relayLostText("hosting")}
                </div>
              )}
              {connection.status === "joined" && <div data-particeps-session="">{joinedLine(health)}</div>}
            </div>
            <MemberList fabula={fabula} userId={userId} />
            <div className="saphel-particeps-foot">
              Your role: <RoleBadge role={fabulaRole(fabula, userId)} />
            </div>
          </>
        ) : (
          <div className="saphel-particeps-empty">
            <Glyph name="scroll" size={2} />
            <div>No active FABVLA</div>
            <div style={{ fontSize: 11 }}>Open or create a campaign in ZORAZ</div>
          </div>
        )}
      </div>
    </SatelliteWindow>
  );
}
