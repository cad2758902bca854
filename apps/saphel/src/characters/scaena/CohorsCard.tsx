// One party of the tracker: its colour, name, controller and members, with
// the game master's accrual and reset controls.
import { useState, type DragEvent } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import type { PersonaRecord } from "../persona/personaRecord";
import { isReady } from "../rules/momentum";
import type { CohorsRecord } from "../scene/cohorsRecord";
import { usePersonaStore } from "../store/usePersonaStore";
import { PersonaTrackerRow } from "./PersonaTrackerRow";
import type { GroupDropProps, GroupId } from "./trackerDrag";
import type { TrackerRights } from "./trackerRights";

export interface GroupProps {
  /** This group: a party's id, or null for the lone operatives. */
  group: GroupId;
  members: PersonaRecord[];
  rights: TrackerRights;
  mapOpen: boolean;
  dragOver: boolean;
  dragging: boolean;
  drop: GroupDropProps;
  onMoveStart(event: DragEvent<HTMLElement>, persona: PersonaRecord, from: GroupId): void;
  onMoveEnd(): void;
  onOpenSheet(id: string): void;
}

const CONTROLLER_LABELS = {
  dm: "DM",
  shared: "Shared",
  player: "Player",
  unread: "Controller unreadable, kept as in the file",
} as const;
const store = usePersonaStore.getState;

export function ReadyPill({ members }: { members: readonly PersonaRecord[] }) {
  const ready = members.filter(isReady).length;
  if (ready === 0) return null;
  return (
    <span className="saphel-ready-pill" data-ready-count={ready}>
      {ready} READY
    </span>
  );
}

export function GroupRows({ members, movable, ...props }: GroupProps & { movable: boolean }) {
  return members.map((persona) => (
    <PersonaTrackerRow
      key={persona.id}
      persona={persona}
      group={props.group}
      rights={props.rights}
      mapOpen={props.mapOpen}
      movable={movable}
      onMoveStart={props.onMoveStart}
      onMoveEnd={props.onMoveEnd}
      onOpenSheet={props.onOpenSheet}
    />
  ));
}

export function CohorsCard({ cohors, active, ...props }: GroupProps & { cohors: CohorsRecord; active: boolean }) {
  const [expanded, setExpanded] = useState(true);
  const { members, rights, dragOver, drop } = props;
  const border = dragOver ? "var(--saphel-fav)" : active ? "var(--saphel-gold)" : "var(--saphel-border-dim)";

  return (
    <div
      className={`saphel-cohors-card${dragOver ? " is-drag-over" : ""}`}
      data-cohors={cohors.id}
      style={{ borderColor: border, borderLeftColor: cohors.color }}
      {...drop}
    >
      <button type="button" className="saphel-cohors-head" onClick={() => setExpanded((open) => !open)}>
        <span className="saphel-cohors-icon">{cohors.icon ? cohors.icon : <Glyph name="sword" />}</span>
        <span className="saphel-cohors-title">
          <span data-cohors-name="">{cohors.name}</span>
          <span className="saphel-cohors-sub" data-cohors-sub="">
            {CONTROLLER_LABELS[cohors.controller.type]} • {members.length} {members.length === 1 ? "member" : "members"}
          </span>
        </span>
        <ReadyPill members={members} />
        <Glyph name={expanded ? "arrow-down" : "arrow-right"} />
      </button>
      {expanded && (
        <div className="saphel-cohors-body">
          {rights.gameMaster && (
            <div className="saphel-cohors-actions">
              <button type="button" title="ACCRVE all members" onClick={() => store().accrveCohors(cohors.id)}>
                <Glyph name="accrve" /> ACCRVE COHORS
              </button>
              <button type="button" title="Reset all MOMENTVM" onClick={() => store().resetCohortsMomentvm(cohors.id)}>
                ↺ All
              </button>
            </div>
          )}
          {members.length === 0 ? (
            <div className="saphel-group-empty">Drag characters here</div>
          ) : (
            <GroupRows {...props} movable={rights.manageCohortes} />
          )}
          {rights.manageCohortes && (
            <button type="button" className="saphel-cohors-delete" onClick={() => store().deleteCohors(cohors.id)}>
              Delete Cohors
            </button>
          )}
        </div>
      )}
    </div>
  );
}

export function LoneOperativesGroup(props: GroupProps) {
  const { members, dragOver, dragging, drop, rights } = props;
  return (
    <div
      className={`saphel-lone-group${dragOver ? " is-drag-over" : dragging ? " is-dimmed" : ""}`}
      data-lone-group=""
      {...drop}
    >
      <div className="saphel-cohors-head is-static">
        <Glyph name="wolf" />
        <span className="saphel-cohors-title">
          <span>Lone Operatives</span>
          {members.length > 0 && <span className="saphel-cohors-sub">({members.length})</span>}
        </span>
        <ReadyPill members={members} />
      </div>
      {members.length === 0 ? (
        <div className="saphel-group-empty">
          {dragOver ? "↓ Drop here to remove from cohors" : "Drag characters here to remove from cohors"}
        </div>
      ) : (
        <GroupRows {...props} movable={rights.gameMaster} />
      )}
    </div>
  );
}
