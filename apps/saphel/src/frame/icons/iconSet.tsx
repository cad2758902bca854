// The page's icons: named drawings on a 24×24 view box, filled (and where
// noted stroked) in the current text colour. Glyph draws them. Every symbol
// of the interface that a font might lack is drawn here instead.
import type { ReactElement } from "react";
import { gearPath } from "./gearPath";

const ARROW_RIGHT = "M9 6v12l7-6z";
const UNDO = "M9 4 3 9.5 9 15v-4h5a4 4 0 0 1 0 8h-4v2.5h4a6.5 6.5 0 0 0 0-13H9z";
const MIRRORED = "matrix(-1 0 0 1 24 0)";
const stroked = { fill: "none", stroke: "currentColor" } as const;

export const ICON_NAMES = [
  "home",
  "close",
  "arrow-down",
  "arrow-right",
  "arrow-left",
  "tip",
  "rotate",
  "add",
  "error",
  "loading",
  "view",
  "tavern",
  "select",
  "move",
  "scale",
  "cube",
  "pencil",
  "sword",
  "target",
  "wrench",
  "book",
  "folder",
  "image",
  "save",
  "check",
  "x",
  "hourglass",
  "wolf",
  "quill",
  "hammer",
  "archive",
  "phone",
  "palette",
  "block",
  "nexus",
  "session",
  "members",
  "persona",
  "meeple",
  "scaena",
  "dice",
  "scroll",
  "accrve",
  "map",
  "sculpe",
  "paint",
  "liquidum",
  "settings",
  "globe",
  "canvas2d",
  "object",
  "package",
  "document",
  "codex",
  "raise",
  "lower",
  "smooth",
  "undo",
  "redo",
  "balance",
  "to-front",
  "to-back",
  "satchel",
] as const;

export type GlyphName = (typeof ICON_NAMES)[number];

export const ICONS: Record<GlyphName, ReactElement> = {
  home: <path d="M12 3 2 11.5h3V21h5.5v-6h3v6H19v-9.5h3z" />,
  close: <path d="M6 6l12 12M18 6 6 18" {...stroked} strokeWidth={3} strokeLinecap="round" />,
  "arrow-down": <path d="M6 9h12l-6 7z" />,
  "arrow-right": <path d={ARROW_RIGHT} />,
  // The right arrow reflected about the vertical centre line.
  "arrow-left": <path d={ARROW_RIGHT} transform={MIRRORED} />,
  tip: <path d="M12 2a7 7 0 0 0-4 12.7V17h8v-2.3A7 7 0 0 0 12 2zM8 18.5h8v1.5H8zM9.5 21h5v1.5h-5z" />,
  rotate: <path d="M12 4a8 8 0 1 0 8 8h-2.5A5.5 5.5 0 1 1 12 6.5V9l4.5-3.75L12 1.5z" />,
  add: <path d="M12 5v14M5 12h14" {...stroked} strokeWidth={3} strokeLinecap="round" />,
  error: (
    <>
      <circle cx="12" cy="12" r="10" {...stroked} strokeWidth={2} />
      <path d="M12 7v6M12 17h.01" {...stroked} strokeWidth={2} strokeLinecap="round" />
    </>
  ),
  loading: <circle cx="12" cy="12" r="10" {...stroked} strokeWidth={2} strokeDasharray="32" strokeDashoffset="8" />,
  view: (
    <path d="M12 5C6.5 5 2.7 8.6 1 12c1.7 3.4 5.5 7 11 7s9.3-3.6 11-7c-1.7-3.4-5.5-7-11-7zM12 8a4 4 0 1 1 0 8 4 4 0 0 1 0-8zM12 10a2 2 0 1 0 0 4 2 2 0 0 0 0-4z" />
  ),
  tavern: (
    <path d="M4 6h11v15H4zM15 9h2a3 3 0 0 1 3 3v3a3 3 0 0 1-3 3h-2v-2h2a1 1 0 0 0 1-1v-3a1 1 0 0 0-1-1h-2zM5 2h9v3H5z" />
  ),
  select: <path d="M5 2v18l5-5 3.5 7 3-1.5L13 13.5h7z" />,
  move: <path d="M12 2l4 4h-3v5h5V8l4 4-4 4v-3h-5v5h3l-4 4-4-4h3v-5H6v3l-4-4 4-4v3h5V6H8z" />,
  scale: <path d="M3 3h7v2H6.4l4.3 4.3-1.4 1.4L5 6.4V10H3zM21 21h-7v-2h3.6l-4.3-4.3 1.4-1.4 4.3 4.3V14h2z" />,
  cube: <path d="M12 2 3 7v10l9 5 9-5V7zM12 4.3 18.8 8 12 11.7 5.2 8zM5 9.7l6 3.3v6.7l-6-3.3zM13 19.7V13l6-3.3v6.7z" />,
  pencil: <path d="M16.2 2.8l5 5-2 2-5-5zM13 6l5 5L8.5 20.5 3 21l.5-5.5z" />,
  sword: <path d="M22 2v4L11.4 16.6l-4-4L18 2zM5 12.5 6.5 11l6.5 6.5-1.5 1.5zM7.6 15 9 16.4l-4.6 4.6L3 19.6z" />,
  target: (
    <path d="M12 2a10 10 0 1 0 0 20 10 10 0 0 0 0-20zM12 4.5a7.5 7.5 0 1 1 0 15 7.5 7.5 0 0 1 0-15zM12 7a5 5 0 1 0 0 10 5 5 0 0 0 0-10zM12 9.5a2.5 2.5 0 1 1 0 5 2.5 2.5 0 0 1 0-5z" />
  ),
  wrench: (
    <path d="M14.5 2a5.5 5.5 0 0 0-5.2 7.3L2.6 16a2 2 0 0 0 0 2.8l2.6 2.6a2 2 0 0 0 2.8 0l6.7-6.7A5.5 5.5 0 0 0 22 9.5l-3.3 3.3-3.5-1-1-3.5L17.5 5A5.5 5.5 0 0 0 14.5 2z" />
  ),
  book: <path d="M2 4c3-1 6-1 9 1v15c-3-2-6-2-9-1zM22 4c-3-1-6-1-9 1v15c3-2 6-2 9-1z" />,
  folder: <path d="M2 5a1 1 0 0 1 1-1h6l2 2h10a1 1 0 0 1 1 1v12a1 1 0 0 1-1 1H3a1 1 0 0 1-1-1z" />,
  image: <path d="M2 4h20v16H2zM4 6v10l5-5 4 4 3-3 4 4V6zM16 7.5a1.5 1.5 0 1 0 0 3 1.5 1.5 0 0 0 0-3z" />,
  save: <path d="M3 3h14l4 4v14H3zM6 5v5h10V5zM12 13a3 3 0 1 0 0 6 3 3 0 0 0 0-6z" />,
  check: <path d="M3 12.5 5 10.5l4.5 4.5L19 5.5l2 2L9.5 19z" />,
  x: <path d="M5.6 3.5 12 9.9l6.4-6.4 2.1 2.1L14.1 12l6.4 6.4-2.1 2.1L12 14.1l-6.4 6.4-2.1-2.1L9.9 12 3.5 5.6z" />,
  hourglass: (
    <path d="M6 2h12v2h-1.2c0 3-2 5-3.8 8 1.8 3 3.8 5 3.8 8H18v2H6v-2h1.2c0-3 2-5 3.8-8C9.2 9 7.2 7 7.2 4H6zM9.3 4c.2 2.2 1.5 4 2.7 6 1.2-2 2.5-3.8 2.7-6z" />
  ),
  wolf: (
    <path d="M4 2l4 5h8l4-5v9l-2 3-3 2-3 6-3-6-3-2-2-3zM8.5 10a1 1 0 1 0 0 2 1 1 0 0 0 0-2zM15.5 10a1 1 0 1 0 0 2 1 1 0 0 0 0-2z" />
  ),
  quill: <path d="M21 2C14 3 9 7 7.5 13.5L6 17l-3 5h1.6L8 17.5C15 16 19.5 10 21 2zM9.5 15.5 15 8l.8.6-5.5 7.5z" />,
  hammer: <path d="M4 3h12l3 3v2H4zM9 9h3v13H9z" />,
  archive: <path d="M2 3h20v5H2zM3 9h18v12H3zM9 11v2h6v-2z" />,
  phone: (
    <path d="M6 2h4l1.5 5-2.5 1.5a11 11 0 0 0 6.5 6.5L17 12.5l5 1.5v4a2 2 0 0 1-2 2A18 18 0 0 1 4 4a2 2 0 0 1 2-2z" />
  ),
  palette: (
    <path d="M12 2a10 10 0 0 0 0 20c1.5 0 2-1 2-2s-1-1.5-1-2.5 1-1.5 2-1.5h2.5a4.5 4.5 0 0 0 4.5-4.5C22 6 17.5 2 12 2zM7 9.5a1.5 1.5 0 1 0 0 3 1.5 1.5 0 0 0 0-3zM10 5.5a1.5 1.5 0 1 0 0 3 1.5 1.5 0 0 0 0-3zM15 5.5a1.5 1.5 0 1 0 0 3 1.5 1.5 0 0 0 0-3z" />
  ),
  block: (
    <path d="M3 5h18v14H3zM3 11.25h18v1.5H3zM11.25 5v6.25h1.5V5zM7.25 12.75V19h1.5v-6.25zM15.25 12.75V19h1.5v-6.25z" />
  ),
  nexus: (
    <>
      <circle cx="12" cy="12" r="9" {...stroked} strokeWidth={2} />
      <path d="M12 7l5 5-5 5-5-5z" />
    </>
  ),
  session: (
    <>
      <rect x="3" y="4" width="18" height="16" rx="2" {...stroked} strokeWidth={2} />
      <path d="M7 9h10v2H7z" />
      <path d="M7 13h6v2H7z" />
    </>
  ),
  members: (
    <>
      <circle cx="8" cy="7" r="3" />
      <circle cx="16.5" cy="7.5" r="2.5" />
      <path d="M2 20a6 6 0 0 1 12 0z" />
      <path d="M14.5 20a6.5 6.5 0 0 0-1.6-4.3A5 5 0 0 1 22 20z" />
    </>
  ),
  persona: (
    <>
      <circle cx="12" cy="7" r="4" />
      <path d="M4 21a8 8 0 0 1 16 0z" />
    </>
  ),
  meeple: (
    <>
      <circle cx="12" cy="5" r="3" />
      <path d="M12 9c-3 0-9 1-9 3.5 0 1 1.5 1.5 4 2L5 21h5l2-3.5 2 3.5h5l-2-6.5c2.5-.5 4-1 4-2C21 10 15 9 12 9z" />
    </>
  ),
  scaena: (
    <>
      <circle cx="12" cy="7" r="4" {...stroked} strokeWidth={2} />
      <path d="M3 21h18M5 21v-3h14v3" {...stroked} strokeWidth={2} />
      <path d="M10 11.5h4l1 5H9z" />
    </>
  ),
  dice: (
    <>
      <rect x="3" y="3" width="18" height="18" rx="3" {...stroked} strokeWidth={2} />
      <circle cx="8" cy="8" r="1.5" />
      <circle cx="16" cy="8" r="1.5" />
      <circle cx="12" cy="12" r="1.5" />
      <circle cx="8" cy="16" r="1.5" />
      <circle cx="16" cy="16" r="1.5" />
    </>
  ),
  scroll: (
    <path d="M5 4a2 2 0 0 1 2-2h12a2 2 0 0 1 2 2v2h-3v13a3 3 0 0 1-3 3H5a3 3 0 0 1-3-3v-2h3zM8 7h7v1.5H8zM8 11h7v1.5H8zM8 15h5v1.5H8z" />
  ),
  accrve: <path d="M4 16h16v4H4zM6 11h12v4H6zM8 6h8v4H8z" />,
  map: <path d="M2 5.5 7.5 3.5v15L2 20.5zM9 3.5l6 2v15l-6-2zM16.5 5.5 22 3.5v15l-5.5 2z" />,
  sculpe: <path d="M14 2l8 8-3 3-8-8zM10 6l8 8-7.5 7.5a1.5 1.5 0 0 1-2 0l-6-6a1.5 1.5 0 0 1 0-2z" />,
  paint: <path d="M20.5 2.5l1 1L13 13l-2-2zM10 12l2 2c0 3-2 6-7 6-1 0-2 0-3-.5 2-1 2-2.5 2.5-4C5 13 7 12 10 12z" />,
  liquidum: <path d="M12 2C9 7 5 10.5 5 15a7 7 0 0 0 14 0c0-4.5-4-8-7-13z" />,
  settings: <path d={gearPath()} />,
  globe: (
    <>
      <circle cx="12" cy="12" r="10" {...stroked} strokeWidth={2} />
      <ellipse cx="12" cy="12" rx="4" ry="10" {...stroked} strokeWidth={1.5} />
      <path d="M2 12h20" {...stroked} strokeWidth={1.5} />
    </>
  ),
  canvas2d: (
    <>
      <rect x="3" y="3" width="18" height="18" rx="2" {...stroked} strokeWidth={2} />
      <path d="M7 16l4-5 3 3 3-4" {...stroked} strokeWidth={2} />
    </>
  ),
  object: <path d="M12 2a10 10 0 1 0 0 20 10 10 0 0 0 0-20zM8 6.5a2.5 2.5 0 1 0 0 5 2.5 2.5 0 0 0 0-5z" />,
  package: <path d="M3 7l9-4 9 4v10l-9 4-9-4zM12 5.2 6.5 7.6 12 10l5.5-2.4z" />,
  document: <path d="M5 2h9l5 5v15H5zM14 2.5V7h4.5zM8 11v1.5h8V11zM8 15v1.5h8V15z" />,
  codex: <path d="M5 2h14v16H7a1 1 0 0 0 0 2h12v2H7a3 3 0 0 1-3-3V3a1 1 0 0 1 1-1zM8 6h8v2H8z" />,
  // Terrain sculpting: an arrow up from the ground, down into it, and waves.
  raise: <path d="M12 3l6 7h-4v6h-4v-6H6zM3 19h18v2H3z" />,
  lower: <path d="M10 3h4v6h4l-6 7-6-7h4zM3 19h18v2H3z" />,
  smooth: (
    <path
      d="M2 9q2.5-3 5 0t5 0 5 0 5 0M2 15q2.5-3 5 0t5 0 5 0 5 0"
      {...stroked}
      strokeWidth={2}
      strokeLinecap="round"
    />
  ),
  // A hooked arrow back, and the same reflected forward.
  undo: <path d={UNDO} />,
  redo: <path d={UNDO} transform={MIRRORED} />,
  // A pair of scales: the complexity budget.
  balance: (
    <>
      <path d="M11 4h2v15h-2zM6 19h12v2H6zM4 6h16v1.5H4zM2 13h6a3 3 0 0 1-6 0zM16 13h6a3 3 0 0 1-6 0z" />
      <path d="M5 7.5 2.5 13M5 7.5 7.5 13M19 7.5 16.5 13M19 7.5 21.5 13" {...stroked} strokeWidth={1} />
    </>
  ),
  // Layer order: an arrow up to the top edge, and down to the bottom edge.
  "to-front": <path d="M4 3h16v2.5H4zM12 7l6 7h-4v7h-4v-7H6z" />,
  "to-back": <path d="M4 18.5h16V21H4zM10 3h4v7h4l-6 7-6-7h4z" />,
  // A satchel with its flap and clasp: equipment (loculi).
  satchel: <path d="M9 3h6v2H9zM7 6h10l2 4v9a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2v-9zM10.5 11h3v2.5h-3z" />,
};

export function isGlyphName(name: string): name is GlyphName {
  return Object.prototype.hasOwnProperty.call(ICONS, name);
}
