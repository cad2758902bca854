// The state of the CODEX screen while it is shown: which packs are chosen
// (by the user, or by the session's campaign), the history of the viewer,
// and the search and type filter of the list.
import {
  clearCurrent,
  EMPTY_HISTORY,
  followLink,
  goBack,
  goForward,
  selectFromList,
  type CodexHistory,
} from "./codexHistory";
import type { CodexFilterType } from "./codexFilters";
import type { CodexItem } from "./codexItems";
import type { CodexPackDescriptor } from "../officialPacks";

export interface CodexScreenState {
  /** Paths of the chosen packs. */
  enabled: ReadonlySet<string>;
  /** The campaign whose packs the session chose, shown by the picker. */
  presetFabulaId: string | null;
  /** The first choice of packs has been made. */
  selectionMade: boolean;
  history: CodexHistory;
  query: string;
  filter: CodexFilterType;
}

/** The campaign of a running session, as far as choosing packs goes. */
export interface SessionCampaign {
  id: string;
  fragmenta: readonly string[];
}

export type CodexScreenAction =
  | { type: "auto"; packs: readonly CodexPackDescriptor[]; session: SessionCampaign | null }
  | { type: "toggle"; path: string }
  | { type: "all"; packs: readonly CodexPackDescriptor[] }
  | { type: "none" }
  | { type: "useFabula"; packs: readonly CodexPackDescriptor[]; packIds: readonly string[] }
  | { type: "select"; item: CodexItem }
  | { type: "follow"; found: CodexItem | undefined }
  | { type: "back" }
  | { type: "forward" }
  | { type: "search"; query: string }
  | { type: "filter"; filter: CodexFilterType };

export const INITIAL_CODEX_SCREEN: CodexScreenState = {
  enabled: new Set(),
  presetFabulaId: null,
  selectionMade: false,
  history: EMPTY_HISTORY,
  query: "",
  filter: "all",
};

/** The paths of the packs whose manifest id a campaign lists. */
export function pathsOfPackIds(packs: readonly CodexPackDescriptor[], packIds: readonly string[]): Set<string> {
  const wanted = new Set(packIds);
  return new Set(packs.filter((pack) => wanted.has(pack.manifest.id)).map((pack) => pack.path));
}

const allPaths = (packs: readonly CodexPackDescriptor[]) => new Set(packs.map((pack) => pack.path));

function sameSet(a: ReadonlySet<string>, b: ReadonlySet<string>): boolean {
  return a.size === b.size && [...a].every((value) => b.has(value));
}

/** The choice made for the pack list as it stands: by the session, or everything the first time. */
function autoChoose(state: CodexScreenState, packs: readonly CodexPackDescriptor[], session: SessionCampaign | null) {
  if (packs.length === 0) return state;
  if (session) {
    const enabled = pathsOfPackIds(packs, session.fragmenta);
    if (state.selectionMade && state.presetFabulaId === session.id && sameSet(enabled, state.enabled)) return state;
    return { ...state, enabled, presetFabulaId: session.id, selectionMade: true };
  }
  if (state.selectionMade) return state;
  return { ...state, enabled: allPaths(packs), presetFabulaId: null, selectionMade: true };
}

export function codexScreenReducer(state: CodexScreenState, action: CodexScreenAction): CodexScreenState {
  switch (action.type) {
    case "auto":
      return autoChoose(state, action.packs, action.session);
    case "toggle": {
      const enabled = new Set(state.enabled);
      if (!enabled.delete(action.path)) enabled.add(action.path);
      return { ...state, enabled, presetFabulaId: null, history: clearCurrent(state.history) };
    }
    case "all":
      return { ...state, enabled: allPaths(action.packs), presetFabulaId: null };
    case "none":
      return { ...state, enabled: new Set(), presetFabulaId: null, history: clearCurrent(state.history) };
    case "useFabula":
      return { ...state, enabled: pathsOfPackIds(action.packs, action.packIds), history: clearCurrent(state.history) };
    case "select":
      return { ...state, history: selectFromList(state.history, action.item) };
    case "follow": {
      const history = followLink(state.history, action.found);
      return history === state.history ? state : { ...state, history };
    }
    case "back":
      return { ...state, history: goBack(state.history) };
    case "forward":
      return { ...state, history: goForward(state.history) };
    case "search":
      return { ...state, query: action.query };
    case "filter":
      return { ...state, filter: action.filter };
  }
}
