// Leaving a screen that holds changes a user would keep asks first. A screen
// registers a guard while it is shown; navigation (the tab bar, a screen's own
// tabs) goes through `requestLeave`, which asks the first guard that has a
// question and leaves only once it is answered with a way to go on.
import { create } from "zustand";

export interface LeaveChoice {
  label: string;
  /** Runs before leaving; false keeps the user where they are (e.g. the change was refused or failed). */
  act(): boolean | Promise<boolean>;
  danger?: boolean;
}

export interface LeaveQuestion {
  title: string;
  text: string;
  /** Ways to go on, each leaving after its act; "Keep Editing" always stays. */
  choices: LeaveChoice[];
}

type Guard = () => LeaveQuestion | null;

interface Asked extends LeaveQuestion {
  proceed(): void;
  /** Told when the user stays ("Keep Editing", or a choice whose act kept them). */
  stay?(): void;
}

export const useLeaveQuestion = create<{ asked: Asked | null }>(() => ({ asked: null }));

const guards = new Set<Guard>();

/** Asks `guard` before every leave while registered; gives the function that unregisters it. */
export function registerLeaveGuard(guard: Guard): () => void {
  guards.add(guard);
  return () => {
    guards.delete(guard);
  };
}

/** Leaves at once when nothing asks; otherwise after the user chose a way to go on. */
export function requestLeave(proceed: () => void): void {
  for (const guard of guards) {
    const question = guard();
    if (question) {
      useLeaveQuestion.setState({ asked: { ...question, proceed } });
      return;
    }
  }
  proceed();
}

/**
 * Asks before a document with unsaved changes is replaced by another: true
 * once a choice went on, false when the user stayed.
 */
export function askBeforeReplacing(question: LeaveQuestion): Promise<boolean> {
  return new Promise((resolve) => {
    // A question still open is answered by staying: only the newest one is asked.
    useLeaveQuestion.getState().asked?.stay?.();
    useLeaveQuestion.setState({
      asked: { ...question, proceed: () => resolve(true), stay: () => resolve(false) },
    });
  });
}

/** The user's answer: a choice's act, then the leave (unless the act kept them); null stays. */
export async function answerLeave(choice: LeaveChoice | null): Promise<void> {
  const asked = useLeaveQuestion.getState().asked;
  useLeaveQuestion.setState({ asked: null });
  if (!asked) return;
  if (choice && (await choice.act())) asked.proceed();
  else asked.stay?.();
}
