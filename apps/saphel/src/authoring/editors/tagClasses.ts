// The choices of the tag editor's class field, in the order it offers them,
// and what each one means (the field's help names every choice).
export const TAG_CLASSES = [
  "Form",
  "Category",
  "Proficiency",
  "Element",
  "Range",
  "Modifier",
  "Source",
  "Condition",
  "Other",
] as const;

export type TagClass = (typeof TAG_CLASSES)[number];

const MEANINGS: Record<TagClass, string> = {
  Form: "what it is",
  Category: "mechanical grouping",
  Proficiency: "skill link",
  Element: "damage type",
  Range: "reach and distance",
  Modifier: "behavior change",
  Source: "origin",
  Condition: "status",
  Other: "anything else",
};

/** The class field's help: every choice in its order, with its meaning. */
export const TAG_CLASS_HELP = TAG_CLASSES.map((c) => `${c} (${MEANINGS[c]})`).join(", ");
