// The editor of the text frame being edited, shared with the formatting
// toolbar. A frame clears it only while it still holds that frame's editor,
// so an old frame's late cleanup never removes the editor of the next one.
import type { Editor } from "@tiptap/core";
import {
  createContext,
  useContext,
  useMemo,
  useState,
  type Dispatch,
  type ReactNode,
  type SetStateAction,
} from "react";

export interface ActiveEditorValue {
  activeEditor: Editor | null;
  setActiveEditor: Dispatch<SetStateAction<Editor | null>>;
}

export const ActiveEditorContext = createContext<ActiveEditorValue>({
  activeEditor: null,
  setActiveEditor: () => {},
});

export function ActiveEditorProvider({ children }: { children: ReactNode }) {
  const [activeEditor, setActiveEditor] = useState<Editor | null>(null);
  const value = useMemo(() => ({ activeEditor, setActiveEditor }), [activeEditor]);
  return <ActiveEditorContext.Provider value={value}>{children}</ActiveEditorContext.Provider>;
}

export function useActiveEditor(): ActiveEditorValue {
  return useContext(ActiveEditorContext);
}

/** Clears the active editor when it is `editor`; leaves another frame's editor in place. */
export function releaseActiveEditor(setActiveEditor: ActiveEditorValue["setActiveEditor"], editor: Editor): void {
  setActiveEditor((current) => (current === editor ? null : current));
}
