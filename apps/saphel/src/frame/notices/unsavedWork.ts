// Writes that failed after the screen that made them went: text typed into a
// record and written as the user left RERIDE, a map saved as DUDEZI's view
// closed, SCAENA's files saved as its view went. The screen that could have
// shown them is gone, so the shell shows them over whatever screen the user
// is in now, until dismissed.
import { create } from "zustand";

export interface UnsavedWork {
  id: number;
  /** What was not saved and why, as the user reads it. */
  text: string;
}

export const useUnsavedWork = create<{ failures: UnsavedWork[] }>(() => ({ failures: [] }));

let lastId = 0;

/** Tells a failed write over the screen the user is in; the same text told again stays one line. */
export function tellUnsavedWork(text: string): void {
  useUnsavedWork.setState((state) =>
    state.failures.some((failure) => failure.text === text)
      ? state
      : { failures: [...state.failures, { id: ++lastId, text }] },
  );
}

export function dismissUnsavedWork(id: number): void {
  useUnsavedWork.setState((state) => ({ failures: state.failures.filter((failure) => failure.id !== id) }));
}
