// What the other apps may use of the rules editor: colour codes, numerals, term lookups and the rules text.
export { hexToRgb, isColorCode, rgbToHex, safeColor } from "./controls/colorCode";
export type { Rgb } from "./controls/colorCode";
export { toRoman } from "./controls/roman";
export { VIVORUM_CATEGORIES } from "./editors/vivorumCategories";
export { renderRulesText } from "./rules/renderRulesText";
export { createSuggestionPopup } from "./rules/suggestionPopup";
export type { SuggestionPopup } from "./rules/suggestionPopup";
export type { TermLookup, TermRecordLike } from "./rules/termLookup";
export { DEFAULT_TERM_COLOR, TERM_COLORS } from "./rules/termTokens";
