// The kinds of creature a vivorum can be, with a line on each.
export interface VivorumCategoryChoice {
  value: string;
  label: string;
  desc: string;
}

export const VIVORUM_CATEGORIES: readonly VivorumCategoryChoice[] = [
  { value: "tovrinborn", label: "Tovrinborn", desc: "Kin of Tovrin itself; the peoples players may be born as" },
  { value: "construct", label: "Construct", desc: "Made, not born: engines, golems and animated works" },
  { value: "beast", label: "Beast", desc: "Creatures of flesh and instinct, wild or tamed" },
  { value: "eldritch", label: "Eldritch", desc: "Things from beyond the known world that bend its rules" },
  { value: "undead", label: "Undead", desc: "The dead that walk on, bound by hunger, will or curse" },
  { value: "celestial", label: "Celestial", desc: "Beings of the heavens and the high powers" },
  { value: "other", label: "Other", desc: "Anything that fits none of the above" },
];
