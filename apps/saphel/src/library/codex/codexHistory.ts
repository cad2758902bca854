// The viewer's back and forward history. Selecting from the list always
// records the current item; following a link to the item already shown does
// nothing.
import type { CodexItem } from "./codexItems";

export interface CodexHistory {
  current: CodexItem | null;
  back: CodexItem[];
  forward: CodexItem[];
}

export const EMPTY_HISTORY: CodexHistory = { current: null, back: [], forward: [] };

function visit(history: CodexHistory, item: CodexItem): CodexHistory {
  return {
    current: item,
    back: history.current ? [...history.back, history.current] : history.back,
    forward: [],
  };
}

export function selectFromList(history: CodexHistory, item: CodexItem): CodexHistory {
  return visit(history, item);
}

/** Following a link to a found item; a missing item, or the one shown, changes nothing. */
export function followLink(history: CodexHistory, found: CodexItem | undefined): CodexHistory {
  if (!found) return history;
  const current = history.current;
  if (current && current.type === found.type && current.id === found.id) return history;
  return visit(history, found);
}

export function goBack(history: CodexHistory): CodexHistory {
  if (history.back.length === 0) return history;
  return {
    current: history.back[history.back.length - 1],
    back: history.back.slice(0, -1),
    forward: history.current ? [history.current, ...history.forward] : history.forward,
  };
}

export function goForward(history: CodexHistory): CodexHistory {
  if (history.forward.length === 0) return history;
  return {
    current: history.forward[0],
    back: history.current ? [...history.back, history.current] : history.back,
    forward: history.forward.slice(1),
  };
}

/** The shown item goes; both histories stay. */
export function clearCurrent(history: CodexHistory): CodexHistory {
  return history.current ? { ...history, current: null } : history;
}
