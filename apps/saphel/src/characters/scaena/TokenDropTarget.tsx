// The scene viewport while it shows the map: a persona's token dragged from
// the party tracker can be dropped on it. Only a drag this page started is
// taken, and its value is checked before anything is placed.
import { useState, type DragEvent, type ReactNode } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { isPageDrop, pageDragRuns, PERSONA_MEEPLE_TYPE, readMeepleDrop, type MeepleDrop } from "./dragData";

interface Props {
  children: ReactNode;
  /** Places the checked token (`text` is the drag value) where it was dropped. */
  onPlace(drop: MeepleDrop, pointer: { clientX: number; clientY: number }, text: string): void;
}

const carriesToken = (event: DragEvent<HTMLElement>) =>
  pageDragRuns(PERSONA_MEEPLE_TYPE) && Array.from(event.dataTransfer.types).includes(PERSONA_MEEPLE_TYPE);

export function TokenDropTarget({ children, onPlace }: Props) {
  const [over, setOver] = useState(false);

  const onDragOver = (event: DragEvent<HTMLDivElement>) => {
    // Other drags, and drags from outside the page, are not taken.
    if (!carriesToken(event)) {
      if (Array.from(event.dataTransfer.types).includes(PERSONA_MEEPLE_TYPE)) event.stopPropagation();
      return;
    }
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
    if (!over) setOver(true);
  };
  const onDragLeave = (event: DragEvent<HTMLDivElement>) => {
    if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setOver(false);
  };
  // Token drops are taken before the view inside sees them, so that a refused one never reaches it.
  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    setOver(false);
    if (!Array.from(event.dataTransfer.types).includes(PERSONA_MEEPLE_TYPE)) return;
    event.preventDefault();
    event.stopPropagation();
    const text = event.dataTransfer.getData(PERSONA_MEEPLE_TYPE);
    if (!isPageDrop(PERSONA_MEEPLE_TYPE, text)) {
      console.warn("[SCAENA] Refused a drop that no token of this page started");
      return;
    }
    const read = readMeepleDrop(text);
    if (!read.ok) {
      console.error("Failed to place meeple:", read.error);
      return;
    }
    onPlace(read.drop, { clientX: event.clientX, clientY: event.clientY }, text);
  };

  return (
    <div
      className={`saphel-viewport${over ? " is-drop-target" : ""}`}
      data-scene-viewport="map"
      onDragOverCapture={onDragOver}
      onDragLeave={onDragLeave}
      onDropCapture={onDrop}
    >
      <div className="saphel-viewport-body">
        {children}
        {over && (
          <div className="saphel-viewport-drop" data-viewport-drop="">
            <Glyph name="meeple" /> Drop to place meeple
          </div>
        )}
      </div>
    </div>
  );
}
