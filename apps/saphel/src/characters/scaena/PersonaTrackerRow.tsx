// One persona in the party tracker: its token (which can be dragged onto an
// open map), name, MTM, sheet button, momentum bar and turn controls.
import { memo, useMemo, useState, type DragEvent } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { personaDisplayName, type PersonaRecord } from "../persona/personaRecord";
import { raceLabel } from "../rules/heritages";
import { isReady, READY_THRESHOLD } from "../rules/momentum";
import { usePersonaStore } from "../store/usePersonaStore";
import { beginPageDrag, endPageDrag, meepleDragValue, PERSONA_MEEPLE_TYPE } from "./dragData";
import { MomentumBar } from "./MomentumBar";
import { MomentumEditor } from "./MomentumEditor";
import type { GroupId } from "./trackerDrag";
import type { TrackerRights } from "./trackerRights";

interface Props {
  persona: PersonaRecord;
  /** The group the row is in (where a move starts from). */
  group: GroupId;
  rights: TrackerRights;
  mapOpen: boolean;
  /** Whether the row may be dragged to another party. */
  movable: boolean;
  onMoveStart(event: DragEvent<HTMLDivElement>, persona: PersonaRecord, from: GroupId): void;
  onMoveEnd(): void;
  onOpenSheet(id: string): void;
}

const store = usePersonaStore.getState;

/**
 * The drag value of a persona's token, made again only when the token or the
 * name it carries changes: a token's text can be megabytes, and a row is
 * drawn again on every momentum change of the scene.
 */
function useMeepleDragText(persona: PersonaRecord): string | null {
  const { id } = persona;
  const name = personaDisplayName(persona.name);
  const fabricaData = persona.meeple?.fabricaData;
  return useMemo(() => meepleDragValue(id, name, fabricaData), [id, name, fabricaData]);
}

function TokenIcon({ persona, mapOpen }: { persona: PersonaRecord; mapOpen: boolean }) {
  const token = useMeepleDragText(persona);
  const canDrag = token !== null && mapOpen;
  const hint = token === null ? "No meeple" : mapOpen ? "Drag to place in map" : "Open a map first";
  const onDragStart = (event: DragEvent<HTMLSpanElement>) => {
    // A token that cannot be placed leaves the drag to the row (a move between parties).
    if (!canDrag) return;
    event.stopPropagation();
    event.dataTransfer.setData(PERSONA_MEEPLE_TYPE, token);
    event.dataTransfer.effectAllowed = "copy";
    beginPageDrag(PERSONA_MEEPLE_TYPE, token);
  };
  return (
    <span
      className={`saphel-tracker-token${canDrag ? " is-draggable" : ""}`}
      data-token-icon={token === null ? "none" : "meeple"}
      title={hint}
      draggable={canDrag}
      onDragStart={onDragStart}
      onDragEnd={
        canDrag
          ? (event) => {
              event.stopPropagation();
              endPageDrag();
            }
          : undefined
      }
    >
      {persona.portrait ? (
        <img src={persona.portrait} alt="" />
      ) : (
        <Glyph name={token === null ? "persona" : "meeple"} size={1.3} />
      )}
    </span>
  );
}

/**
 * Drawn again only when its own persona (or what the panel gives every row)
 * changes: an ACCRVE changes one persona, and the other rows stay as drawn.
 */
export const PersonaTrackerRow = memo(function PersonaTrackerRow({
  persona,
  group,
  rights,
  mapOpen,
  movable,
  onMoveStart,
  onMoveEnd,
  onOpenSheet,
}: Props) {
  const [editing, setEditing] = useState(false);
  const ready = isReady(persona);
  const mayEdit = rights.mayEditMomentum(persona);

  return (
    <div
      className={`saphel-tracker-row${ready ? " is-ready" : ""}`}
      data-tracker-row={persona.id}
      data-ready={ready ? "true" : "false"}
      draggable={movable}
      onDragStart={movable ? (event) => onMoveStart(event, persona, group) : undefined}
      onDragEnd={movable ? onMoveEnd : undefined}
    >
      <div className="saphel-tracker-row-main">
        <TokenIcon persona={persona} mapOpen={mapOpen} />
        <div className="saphel-tracker-name">
          <div data-tracker-name="">{personaDisplayName(persona.name)}</div>
          <div className="saphel-tracker-race">{raceLabel(persona.race)}</div>
        </div>
        <button
          type="button"
          className="saphel-tracker-mtm"
          data-tracker-mtm=""
          title={mayEdit ? "Click to edit MTM & MOMENTVM" : "+MTM value"}
          onClick={mayEdit ? () => setEditing((open) => !open) : undefined}
        >
          +MTM: {persona.mtm}
        </button>
        <button type="button" className="saphel-icon-button" title="Open sheet" onClick={() => onOpenSheet(persona.id)}>
          <Glyph name="codex" />
        </button>
      </div>
      <div className="saphel-tracker-row-momentum">
        <MomentumBar momentvm={persona.momentvm} ready={ready} />
        <span className={`saphel-tracker-momentvm${ready ? " is-ready" : ""}`} data-tracker-momentvm="">
          {persona.momentvm}
        </span>
        {mayEdit && (
          <>
            <button
              type="button"
              className="saphel-tracker-accrve"
              title={`ACCRVE +${persona.mtm}`}
              onClick={() => store().accrvePersona(persona.id)}
            >
              <Glyph name="accrve" />+{persona.mtm}
            </button>
            <button
              type="button"
              className="saphel-tracker-turn"
              title="Take turn (−20)"
              disabled={persona.momentvm < READY_THRESHOLD}
              onClick={() => store().adjustMomentvm(persona.id, -READY_THRESHOLD)}
            >
              −20
            </button>
          </>
        )}
      </div>
      {editing && mayEdit && <MomentumEditor persona={persona} onClose={() => setEditing(false)} />}
    </div>
  );
});
