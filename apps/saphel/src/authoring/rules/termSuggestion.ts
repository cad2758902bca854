// The "@" suggestion of the rules-text field: trigger, entries, popup list
// and the command that turns a picked entry into a chip.
import type { Editor } from "@tiptap/core";
import { ReactRenderer } from "@tiptap/react";
import type { SuggestionOptions, SuggestionProps } from "@tiptap/suggestion";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { createSuggestionPopup, type SuggestionPopup } from "./suggestionPopup";
import { filterTermSuggestions, type TermSuggestion } from "./termSuggestionItems";
import { TermSuggestionList, type TermSuggestionListProps } from "./TermSuggestionList";
import { DEFAULT_TERM_COLOR } from "./termTokens";

export type { TermSuggestion } from "./termSuggestionItems";

/** Picks an entry: the typed "@" and query give way to the chip, with no space after it. */
function pickEntry(editor: Editor, range: { from: number; to: number }, item: TermSuggestion) {
  editor
    .chain()
    .focus()
    .deleteRange(range)
    .insertTermMention({ type: item.type, id: item.id, name: item.name, color: item.color ?? DEFAULT_TERM_COLOR })
    .run();
}

function renderList() {
  let renderer: ReactRenderer<unknown, TermSuggestionListProps> | null = null;
  let popup: SuggestionPopup | null = null;
  const listProps = (props: SuggestionProps<TermSuggestion, TermSuggestion>): TermSuggestionListProps => ({
    items: props.items,
    command: (item) => props.command(item),
  });
  return {
    onStart(props: SuggestionProps<TermSuggestion, TermSuggestion>) {
      renderer = new ReactRenderer(TermSuggestionList, { editor: props.editor, props: listProps(props) });
      popup = createSuggestionPopup(renderer.element);
      popup.anchor(props.clientRect);
    },
    onUpdate(props: SuggestionProps<TermSuggestion, TermSuggestion>) {
      renderer?.updateProps(listProps(props));
      popup?.anchor(props.clientRect);
    },
    onKeyDown() {
      // Escape is handled by the suggestion itself (it ends this suggestion
      // and consumes the key); every other key goes to the editor.
      return false;
    },
    onExit() {
      popup?.destroy();
      renderer?.destroy();
      popup = null;
      renderer = null;
    },
  };
}

export const termSuggestion: Omit<SuggestionOptions<TermSuggestion, TermSuggestion>, "editor"> = {
  char: "@",
  allowSpaces: false,
  // An "@" opens the list at the start of a paragraph, right after a chip or
  // right after a space.
  allowedPrefixes: [" "],
  items: ({ query }) => filterTermSuggestions(useWorkspaceStore.getState(), query),
  command: ({ editor, range, props }) => pickEntry(editor, range, props),
  render: renderList,
};
