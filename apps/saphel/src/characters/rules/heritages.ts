// The Tovrinborn peoples a persona may be born to, as the creation wizard
// offers them: the default first, the catch-all "other" last.

export interface Heritage {
  /** What a persona stores in `race`. */
  value: string;
  /** The value with a capital initial. */
  label: string;
  desc: string;
}

export const HERITAGES: readonly Heritage[] = [
  { value: "hearthkin", label: "Hearthkin", desc: "Steady village folk who keep the old fires and older promises" },
  { value: "emberkin", label: "Emberkin", desc: "Warm-blooded wanderers whose tempers and talents both run hot" },
  { value: "tidekin", label: "Tidekin", desc: "Coast-born sailors who read the weather in their bones" },
  { value: "stonekin", label: "Stonekin", desc: "Broad, patient miners with skin that greys like slate" },
  { value: "thornkin", label: "Thornkin", desc: "Hedge-dwellers, quick to bristle and slow to forgive" },
  { value: "mistkin", label: "Mistkin", desc: "Pale marsh people who move unseen through fog" },
  { value: "ashkin", label: "Ashkin", desc: "Survivors of burnt lands, hardened and resourceful" },
  { value: "frostkin", label: "Frostkin", desc: "Northern trackers who shrug off cold that kills others" },
  { value: "duskkin", label: "Duskkin", desc: "Twilight-eyed folk who see best when the light fails" },
  { value: "gearkin", label: "Gearkin", desc: "Tinkerers raised among the clockwork cities" },
  { value: "skykin", label: "Skykin", desc: "Light-boned cliff dwellers with a head for heights" },
  { value: "rootkin", label: "Rootkin", desc: "Forest keepers who speak slowly and remember long" },
  { value: "glimmerkin", label: "Glimmerkin", desc: "Bright-marked folk touched by Tovrin's strange currents" },
  { value: "wildkin", label: "Wildkin", desc: "Beast-blooded nomads who trust instinct over law" },
  { value: "other", label: "Other", desc: "Something else entirely" },
];

export const DEFAULT_RACE = HERITAGES[0].value;

/** A race value with a capital initial, as the screens show it. */
export function raceLabel(race: string): string {
  return race.charAt(0).toUpperCase() + race.slice(1);
}
