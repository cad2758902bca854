// Term tokens: how rules text names another record of the workspace,
// "{{" type ":" id "}}", and the colour a mention takes when its record has
// none of its own.
import { safeColor } from "../controls/colorCode";

/** The token types the rich-text field turns into chips. */
export const EDITOR_TERM_TYPES = ["tag", "dict", "gambit", "virtus", "ars", "module"] as const;
export type EditorTermType = (typeof EDITOR_TERM_TYPES)[number];

/** The token types the renderer resolves: the field's six and `vivorum`. */
export const RENDER_TERM_TYPES = [...EDITOR_TERM_TYPES, "vivorum"] as const;
export type TermType = (typeof RENDER_TERM_TYPES)[number];

/** Colour of a mention whose record has no colour, by token type. */
export const TERM_COLORS: Readonly<Record<TermType, string>> = {
  tag: "#3b82f6",
  dict: "#8b5cf6",
  gambit: "#22c55e",
  virtus: "#f59e0b",
  ars: "#f43f5e",
  module: "#06b6d4",
  vivorum: "#10b981",
};

/** The colour for any other type, or when none is known at all. */
export const DEFAULT_TERM_COLOR = "#6366f1";

export interface TermToken {
  type: string;
  id: string;
}

/** A run of rules text: plain characters, or one token with its exact characters. */
export type TokenRun = { text: string } | { text: string; token: TermToken };

function tokenPattern(types: readonly string[]): RegExp {
  return new RegExp(`\\{\\{(${types.join("|")}):([a-f0-9-]+)\\}\\}`, "g");
}

const EDITOR_PATTERN = tokenPattern(EDITOR_TERM_TYPES);
const RENDER_PATTERN = tokenPattern(RENDER_TERM_TYPES);

/** The token text of a mention. */
export function tokenText(type: string, id: string): string {
  return `{{${type}:${id}}}`;
}

/**
 * Splits a text into plain runs and tokens, left to right, tokens never
 * overlapping. Empty plain runs are left out, so two adjacent tokens give two
 * token runs and nothing between them.
 */
export function splitTokens(text: string, which: "editor" | "renderer"): TokenRun[] {
  const pattern = which === "editor" ? EDITOR_PATTERN : RENDER_PATTERN;
  const runs: TokenRun[] = [];
  let last = 0;
  pattern.lastIndex = 0;
  for (let match = pattern.exec(text); match; match = pattern.exec(text)) {
    if (match.index > last) runs.push({ text: text.slice(last, match.index) });
    runs.push({ text: match[0], token: { type: match[1], id: match[2] } });
    last = match.index + match[0].length;
  }
  if (last < text.length) runs.push({ text: text.slice(last) });
  return runs;
}

/** The colour of a mention: its record's colour when usable, else the type's, else the default. */
export function termColor(type: string, recordColor?: unknown): string {
  // Gambits have no colour of their own: their mentions always take the type's.
  if (type === "gambit") return TERM_COLORS.gambit;
  const fallback = (TERM_COLORS as Record<string, string>)[type] ?? DEFAULT_TERM_COLOR;
  return safeColor(recordColor, fallback);
}
