// Moving personae between the groups of the party tracker: the drag that a
// row of this panel started, and the group under the pointer.
import { useCallback, useState, type DragEvent } from "react";
import type { PersonaRecord } from "../persona/personaRecord";
import { usePersonaStore } from "../store/usePersonaStore";
import { PERSONA_ID_TYPE } from "./dragData";

/** A group of the tracker: a party's id, or null for the lone operatives. */
export type GroupId = string | null;

const LONE = "\u0000lone";
const keyOf = (group: GroupId) => group ?? LONE;

export interface GroupDropProps {
  onDragOver(event: DragEvent<HTMLElement>): void;
  onDragLeave(event: DragEvent<HTMLElement>): void;
  onDrop(event: DragEvent<HTMLElement>): void;
}

export interface TrackerDrag {
  /** Whether any move runs. */
  dragging: boolean;
  isOver(group: GroupId): boolean;
  /** Starts a row's move; the same function on every drawing, as is `endMove`. */
  startMove(event: DragEvent<HTMLElement>, persona: PersonaRecord, from: GroupId): void;
  endMove(): void;
  dropTarget(group: GroupId): GroupDropProps;
}

export function useTrackerDrag(): TrackerDrag {
  const [dragged, setDragged] = useState<{ personaId: string; from: GroupId } | null>(null);
  const [over, setOver] = useState<string | null>(null);

  // Both use only the state's setters, so the rows they are given to need not be drawn again.
  const endMove = useCallback(() => {
    setDragged(null);
    setOver(null);
    document.body.style.userSelect = "";
  }, []);
  const startMove = useCallback((event: DragEvent<HTMLElement>, persona: PersonaRecord, from: GroupId) => {
    event.dataTransfer.setData(PERSONA_ID_TYPE, persona.id);
    event.dataTransfer.effectAllowed = "move";
    setDragged({ personaId: persona.id, from });
    document.body.style.userSelect = "none";
  }, []);

  return {
    dragging: dragged !== null,
    isOver: (group) => over === keyOf(group),
    startMove,
    endMove,
    dropTarget: (group) => ({
      onDragOver(event) {
        // Only a move started in this panel is taken.
        if (!dragged || !event.dataTransfer.types.includes(PERSONA_ID_TYPE)) return;
        event.preventDefault();
        event.dataTransfer.dropEffect = "move";
        if (over !== keyOf(group)) setOver(keyOf(group));
      },
      onDragLeave(event) {
        if (!event.currentTarget.contains(event.relatedTarget as Node | null)) {
          setOver((current) => (current === keyOf(group) ? null : current));
        }
      },
      onDrop(event) {
        event.preventDefault();
        setOver(null);
        const id = event.dataTransfer.getData(PERSONA_ID_TYPE);
        // What is dropped must be the persona this panel's drag carries, and one the store knows.
        if (!dragged || id !== dragged.personaId || !usePersonaStore.getState().getPersona(id)) return;
        if (group !== dragged.from) usePersonaStore.getState().moveToCohors(id, dragged.from, group);
      },
    }),
  };
}
