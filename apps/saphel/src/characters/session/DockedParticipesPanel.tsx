// PARTICIPES docked in the SCAENA column: compact counts, rows and role.
import { useAppStore } from "../../frame/apps/useAppStore";
import { Glyph } from "../../frame/icons/Glyph";
import { DockedPanelHeader } from "./DockedPanelHeader";
import { DOCK_ZONE_HEIGHTS } from "./dockZoneHeight";
import { MemberList } from "./MemberList";
import { compactCountsText, memberCounts } from "./memberList";
import { GOLD } from "./palette";
import { RoleBadge } from "./RoleBadge";
import { fabulaRole } from "./roles";
import { ScaenaDockZone } from "./ScaenaDockZone";
import { SessionDot } from "./SessionDot";
import { useSessionCampaign, useSessionUserId } from "./sessionCampaign";
import { useDockWhilePreferred } from "./useDockWhilePreferred";
import { useSessionHealth } from "../../sessions";
import { joinedLine } from "./ParticipesPanel";
import "./sessionPanels.css";

export function DockedParticipesPanel() {
  useDockWhilePreferred("particeps");
  const connection = useAppStore((s) => s.connection);
  const fabula = useSessionCampaign();
  const userId = useSessionUserId();
  const { health } = useSessionHealth();

  const header = (
    <DockedPanelHeader
      title="PARTICIPES"
      icon={<Glyph name="members" />}
      panelId="particeps"
      statusIndicator={<SessionDot connection={connection} />}
    />
  );
  return (
    <ScaenaDockZone zone="scaena-particeps" heights={DOCK_ZONE_HEIGHTS["scaena-particeps"]} header={header}>
      <div data-particeps="docked" className="saphel-particeps is-compact">
        {fabula ? (
          <>
            <div className="saphel-particeps-head">
              <div>
                <span className="saphel-particeps-name">{fabula.name}</span>{" "}
                <span data-particeps-counts="" className="saphel-particeps-counts">
                  {compactCountsText(memberCounts(fabula))}
                </span>
              </div>
              {connection.status === "hosting" && connection.clavisZoraz && (
                <div data-particeps-session="" style={{ color: GOLD, fontWeight: 700, letterSpacing: "0.2em" }}>
                  {connection.clavisZoraz}
                </div>
              )}
              {connection.status === "joined" && <div data-particeps-session="">{joinedLine(health)}</div>}
            </div>
            <MemberList fabula={fabula} userId={userId} compact />
            <div className="saphel-particeps-foot">
              You: <RoleBadge role={fabulaRole(fabula, userId)} />
            </div>
          </>
        ) : (
          <div className="saphel-particeps-empty">
            <Glyph name="scroll" size={1.5} />
            <div>No active FABVLA</div>
          </div>
        )}
      </div>
    </ScaenaDockZone>
  );
}
