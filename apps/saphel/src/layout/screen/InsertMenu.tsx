// The "Insert" drop-down: text frames and images go straight onto the
// selected page; polygon text and exclusion zones start a draw mode.
import { useRef, useState } from "react";
import { useOutsidePress } from "../../frame/popups/useOutsidePress";
import { newId } from "../../workspace/newId";
import { Glyph } from "../../frame/icons/Glyph";
import { createImageElement, createTextFrame } from "../elementFactory";
import { PAGE_SIZES } from "../pageSizes";
import { useManuscriptaStore } from "../useManuscriptaStore";
import type { DrawMode } from "./drawMode";
import { readImageFile } from "./imageFile";

interface InsertMenuProps {
  onDraw(mode: DrawMode): void;
  onNotice(message: string | null): void;
}

function pageBox() {
  const { currentDocument, pageSize } = useManuscriptaStore.getState();
  return { ...PAGE_SIZES[currentDocument?.pageSize ?? pageSize], margins: currentDocument?.margins };
}

function addImage(src: string) {
  const { width: w, height: h } = pageBox();
  useManuscriptaStore.getState().addElement(createImageElement(newId(), 0.25 * w, 0.25 * h, 0.5 * w, 0.3 * h, src));
}

interface Entry {
  title: string;
  subtitle: string;
  icon: string;
  onPick(): void;
}

function MenuEntry(props: Entry) {
  return (
    <button type="button" role="menuitem" className="manuscripta-menu-entry" onClick={props.onPick}>
      <Glyph name={props.icon} size={1.25} />
      <span>
        <span className="manuscripta-menu-title">{props.title}</span>
        <span className="manuscripta-menu-subtitle">{props.subtitle}</span>
      </span>
    </button>
  );
}

export function InsertMenu({ onDraw, onNotice }: InsertMenuProps) {
  const hasPage = useManuscriptaStore((s) => s.getCurrentPage() !== null);
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const fileInput = useRef<HTMLInputElement>(null);

  useOutsidePress(root, open, () => setOpen(false));

  if (!hasPage) return null;
  const entries: (Entry | "separator")[] = [
    {
      title: "Text Frame",
      subtitle: "Full-page text with margins",
      icon: "canvas2d",
      onPick: () => {
        const { width, height, margins } = pageBox();
        useManuscriptaStore.getState().addElement(createTextFrame(newId(), width, height, margins));
      },
    },
    { title: "Image Placeholder", subtitle: "Empty image frame", icon: "image", onPick: () => addImage("") },
    {
      title: "Image from File",
      subtitle: "Upload and insert image",
      icon: "folder",
      onPick: () => fileInput.current?.click(),
    },
    "separator",
    {
      title: "Poly Text Frame",
      subtitle: "Draw freeform text shape",
      icon: "pencil",
      onPick: () => onDraw("polyText"),
    },
    {
      title: "Exclusion Zone",
      subtitle: "Draw text wrap-around area",
      icon: "block",
      onPick: () => onDraw("exclusion"),
    },
  ];
  const pick = (action: () => void) => () => {
    setOpen(false);
    action();
  };

  return (
    <div className="manuscripta-insert" ref={root}>
      <button type="button" className="manuscripta-button" aria-expanded={open} onClick={() => setOpen(!open)}>
        + Insert
      </button>
      <input
        ref={fileInput}
        type="file"
        accept="image/*"
        hidden
        data-image-file=""
        onChange={async (event) => {
          const file = event.target.files?.[0];
          event.target.value = "";
          if (!file) return;
          const read = await readImageFile(file);
          if (read.ok) {
            onNotice(null);
            addImage(read.data);
          } else {
            onNotice(`Image not inserted: ${read.error}`);
          }
        }}
      />
      {open && (
        <div className="manuscripta-menu" role="menu">
          <div className="manuscripta-menu-heading">Add Element</div>
          {entries.map((entry) =>
            entry === "separator" ? (
              <div key="separator" className="manuscripta-menu-separator" role="separator" />
            ) : (
              <MenuEntry key={entry.title} {...entry} onPick={pick(entry.onPick)} />
            ),
          )}
        </div>
      )}
    </div>
  );
}
