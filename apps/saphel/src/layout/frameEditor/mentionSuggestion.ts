// The "@" suggestion of a text frame: items from the workspace, the list in
// a popup under the caret, and the chosen record inserted as a chip.
import { computePosition, flip, shift } from "@floating-ui/dom";
import { ReactRenderer } from "@tiptap/react";
import type { SuggestionOptions, SuggestionProps } from "@tiptap/suggestion";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { filterMentionItems, mentionItems, type MentionItem } from "./mentionItems";
import { MentionList, type MentionListHandle, type MentionListProps } from "./MentionList";

type MentionSuggestion = Omit<SuggestionOptions<MentionItem, MentionItem>, "editor">;

function placePopup(popup: HTMLElement, clientRect: (() => DOMRect | null) | null | undefined) {
  const rect = clientRect?.();
  if (!rect) {
    popup.style.display = "none";
    return;
  }
  popup.style.display = "";
  const anchor = { getBoundingClientRect: () => rect };
  void computePosition(anchor, popup, {
    placement: "bottom-start",
    strategy: "fixed",
    middleware: [flip(), shift()],
  }).then(({ x, y }) => Object.assign(popup.style, { left: `${x}px`, top: `${y}px` }));
}

function renderPopup(): ReturnType<NonNullable<MentionSuggestion["render"]>> {
  let renderer: ReactRenderer<MentionListHandle, MentionListProps> | null = null;
  let popup: HTMLDivElement | null = null;
  let hidden = false;

  const show = (props: SuggestionProps<MentionItem, MentionItem>) => {
    if (!popup || hidden) return;
    placePopup(popup, props.clientRect);
  };

  return {
    onStart(props) {
      hidden = false;
      renderer = new ReactRenderer(MentionList, {
        editor: props.editor,
        props: { items: props.items, command: props.command },
      });
      popup = document.createElement("div");
      popup.className = "saphel-popup-box manuscripta-mention-popup";
      popup.dataset.mentionPopup = "";
      Object.assign(popup.style, { position: "fixed", left: "0px", top: "0px", zIndex: "1000" });
      popup.appendChild(renderer.element);
      document.body.appendChild(popup);
      show(props);
    },
    onUpdate(props) {
      renderer?.updateProps({ items: props.items, command: props.command });
      show(props);
    },
    onKeyDown({ event }) {
      if (hidden || !popup) return false;
      if (event.key === "Escape") {
        hidden = true;
        popup.style.display = "none";
        return true;
      }
      return renderer?.ref?.onKeyDown(event) ?? false;
    },
    onExit() {
      popup?.remove();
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
