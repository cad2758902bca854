// The "@" suggestion of a text frame: items from the workspace, the list in
// a popup under the caret, and the chosen record inserted as a chip.
import { ReactRenderer } from "@tiptap/react";
import type { SuggestionOptions } from "@tiptap/suggestion";
import { createSuggestionPopup, type SuggestionPopup } from "../../authoring";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { filterMentionItems, mentionItems, type MentionItem } from "./mentionItems";
import { MentionList, type MentionListHandle, type MentionListProps } from "./MentionList";

type MentionSuggestion = Omit<SuggestionOptions<MentionItem, MentionItem>, "editor">;

function renderPopup(): ReturnType<NonNullable<MentionSuggestion["render"]>> {
  let renderer: ReactRenderer<MentionListHandle, MentionListProps> | null = null;
  let popup: SuggestionPopup | null = null;
  // After Escape the list stays hidden until the next "@".
  let hidden = false;

  return {
    onStart(props) {
      hidden = false;
      renderer = new ReactRenderer(MentionList, {
        editor: props.editor,
        props: { items: props.items, command: props.command },
      });
      popup = createSuggestionPopup(renderer.element);
      popup.anchor(props.clientRect);
    },
    onUpdate(props) {
      renderer?.updateProps({ items: props.items, command: props.command });
      if (!hidden) popup?.anchor(props.clientRect);
    },
    onKeyDown({ event }) {
      if (hidden || !popup) return false;
      if (event.key === "Escape") {
        hidden = true;
        popup.destroy();
        return true;
      }
      return renderer?.ref?.onKeyDown(event) ?? false;
    },
    onExit() {
      popup?.destroy();
      renderer?.destroy();
      popup = null;
      renderer = null;
    },
  };
}

export const mentionSuggestion: MentionSuggestion = {
  char: "@",
  items: ({ query }) => filterMentionItems(mentionItems(useWorkspaceStore.getState()), query),
  command: ({ editor, range, props }) => {
    editor
      .chain()
      .focus()
      .deleteRange(range)
      .insertManuscriptaMention({ id: props.id, label: props.label, type: props.type, color: props.color })
      .run();
  },
  render: renderPopup,
};
