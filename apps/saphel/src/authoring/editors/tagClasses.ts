// The choices of the tag editor's class field, in the order it offers them.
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
