// Formatting of the text frame being edited: font size, marks, headings,
// alignment, lists, quote, rule and clearing. Every command returns the
// focus to the editor first.
import type { ChainedCommands, Editor } from "@tiptap/core";
import { useEditorState } from "@tiptap/react";
import { Fragment, type ReactNode } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { FONT_SIZES } from "./drawMode";

type Align = "left" | "center" | "right" | "justify";

/** Bars of the alignment icons: [x, width] at y 2, 6 and 10. */
const ALIGN_BARS: Record<Align, [number, number][]> = {
  left: [
    [1, 12],
    [1, 8],
    [1, 10],
  ],
  center: [
    [1, 12],
    [3, 8],
    [2, 10],
  ],
  right: [
    [1, 12],
    [5, 8],
    [3, 10],
  ],
  justify: [
    [1, 12],
    [1, 12],
    [1, 12],
  ],
};

function AlignIcon({ align }: { align: Align }) {
  return (
    <svg width="14" height="14" viewBox="0 0 14 14" fill="currentColor" aria-hidden="true">
      {ALIGN_BARS[align].map(([x, width], i) => (
        <rect key={i} x={x} y={2 + 4 * i} width={width} height={2} />
      ))}
    </svg>
  );
}

interface Control {
  title: string;
  label: ReactNode;
  run: (chain: ChainedCommands) => ChainedCommands;
  active?: (editor: Editor) => boolean;
}

const ALIGN_TITLES: Record<Align, string> = {
  left: "Align Left",
  center: "Align Center",
  right: "Align Right",
  justify: "Justify",
};

const GROUPS: Control[][] = [
  [
    { title: "Bold (Ctrl+B)", label: "B", run: (c) => c.toggleBold(), active: (e) => e.isActive("bold") },
    { title: "Italic (Ctrl+I)", label: "I", run: (c) => c.toggleItalic(), active: (e) => e.isActive("italic") },
    {
      title: "Underline (Ctrl+U)",
      label: "U",
      run: (c) => c.toggleUnderline(),
      active: (e) => e.isActive("underline"),
    },
    { title: "Strikethrough", label: "S", run: (c) => c.toggleStrike(), active: (e) => e.isActive("strike") },
  ],
  [
    ...([1, 2, 3] as const).map((level): Control => ({
      title: `Heading ${level}`,
      label: `H${level}`,
      run: (c) => c.toggleHeading({ level }),
      active: (e) => e.isActive("heading", { level }),
    })),
    {
      title: "Paragraph",
      label: "¶",
      run: (c) => c.setParagraph(),
      active: (e) => e.isActive("paragraph") && !e.isActive("heading"),
    },
  ],
  (Object.keys(ALIGN_TITLES) as Align[]).map((align) => ({
    title: ALIGN_TITLES[align],
    label: <AlignIcon align={align} />,
    run: (c) => c.setTextAlign(align),
    active: (e) => e.isActive({ textAlign: align }),
  })),
  [
    { title: "Bullet List", label: "•", run: (c) => c.toggleBulletList(), active: (e) => e.isActive("bulletList") },
    {
      title: "Numbered List",
      label: "1.",
      run: (c) => c.toggleOrderedList(),
      active: (e) => e.isActive("orderedList"),
    },
    { title: "Block Quote", label: '"', run: (c) => c.toggleBlockquote(), active: (e) => e.isActive("blockquote") },
  ],
  [
    { title: "Horizontal Rule", label: "―", run: (c) => c.setHorizontalRule() },
    { title: "Clear Formatting", label: <Glyph name="close" />, run: (c) => c.clearNodes().unsetAllMarks() },
  ],
];

const CONTROLS = GROUPS.flat();

/** The point size of the selection's font size; 12 when it has none. */
function selectedFontSize(editor: Editor): number {
  const size = parseFloat(String(editor.getAttributes("textStyle").fontSize ?? ""));
  return Number.isFinite(size) ? size : 12;
}

export function FormatToolbar({ editor }: { editor: Editor }) {
  const state = useEditorState({
    editor,
    selector: ({ editor: e }) => ({
      fontSize: selectedFontSize(e),
      active: CONTROLS.map((control) => control.active?.(e) ?? false),
    }),
    equalityFn: (a, b) =>
      b !== null && a.fontSize === b.fontSize && a.active.every((value, i) => value === b.active[i]),
  });
  const sizes: number[] = FONT_SIZES.includes(state.fontSize as (typeof FONT_SIZES)[number])
    ? [...FONT_SIZES]
    : [...FONT_SIZES, state.fontSize].sort((a, b) => a - b);

  let index = 0;
  return (
    <div className="manuscripta-format" role="toolbar" aria-label="Text formatting">
      <select
        title="Font Size"
        value={state.fontSize}
        onChange={(event) => editor.chain().focus().setFontSize(`${event.target.value}pt`).run()}
      >
        {sizes.map((size) => (
          <option key={size} value={size}>
            {size}pt
          </option>
        ))}
      </select>
      {GROUPS.map((group, g) => (
        <Fragment key={g}>
          <span className="manuscripta-divider" aria-hidden="true" />
          {group.map((control) => {
            const active = state.active[index++];
            return (
              <button
                key={control.title}
                type="button"
                title={control.title}
                aria-pressed={active}
                className={active ? "manuscripta-tool is-active" : "manuscripta-tool"}
                onMouseDown={(event) => event.preventDefault()}
                onClick={() => control.run(editor.chain().focus()).run()}
              >
                {control.label}
              </button>
            );
          })}
        </Fragment>
      ))}
    </div>
  );
}
