// The `termMention` chip: an inline atom naming a record by token type and
// id, with the name and colour it had when it was made. Its clipboard form is
// a span with `data-term-mention` and the four data attributes.
import { mergeAttributes, Node } from "@tiptap/core";
import type { NodeViewRenderer } from "@tiptap/core";
import type { Node as PmNode } from "@tiptap/pm/model";
import { Suggestion } from "@tiptap/suggestion";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { safeColor } from "../controls/colorCode";
import { buildEditorTermLookup, findEditorEntry, type EditorTermEntry } from "./termLookup";
import { TERM_MENTION } from "./rulesDocument";
import { termSuggestion } from "./termSuggestion";
import { DEFAULT_TERM_COLOR } from "./termTokens";

export interface TermMentionAttributes {
  type: string;
  id: string;
  name: string;
  color: string;
}

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    termMention: {
      /** Inserts one chip with these attributes at the selection. */
      insertTermMention: (attributes: TermMentionAttributes) => ReturnType;
    };
  }
}

/** The chip's tooltip: "Tag: name", "Dictionary: name", else the raw type, ": " and the name. */
export function termMentionTitle(type: string, name: string): string {
  if (type === "tag") return `Tag: ${name}`;
  if (type === "dict") return `Dictionary: ${name}`;
  return `${type}: ${name}`;
}

function chipColor(node: PmNode): string {
  return safeColor(node.attrs.color, DEFAULT_TERM_COLOR);
}

/**
 * The record a pasted chip names, checked like a typed one: a known kind and
 * the id of a record of that kind in the workspace; undefined otherwise.
 */
function pastedTerm(element: HTMLElement): EditorTermEntry | undefined {
  const type = element.getAttribute("data-type") ?? "";
  const id = element.getAttribute("data-id") ?? "";
  return findEditorEntry(buildEditorTermLookup(useWorkspaceStore.getState()), type, id);
}

/** The on-screen chip: a non-editable span in the node's colour that acts as one character. */
export const TermMentionView: NodeViewRenderer = ({ node }) => {
  const dom = document.createElement("span");
  dom.className = "term-mention";
  dom.contentEditable = "false";
  dom.setAttribute("data-term-mention", "");
  dom.setAttribute("data-type", String(node.attrs.type));
  dom.setAttribute("data-id", String(node.attrs.id ?? ""));
  dom.style.color = chipColor(node);
  dom.title = termMentionTitle(String(node.attrs.type), String(node.attrs.name ?? ""));
  dom.textContent = String(node.attrs.name ?? "");
  return { dom };
};

export const TermMention = Node.create({
  name: TERM_MENTION,
  group: "inline",
  inline: true,
  atom: true,
  selectable: true,
  draggable: false,

  addAttributes() {
    const data = (name: string, fallback: string | null) => ({
      default: fallback,
      parseHTML: (element: HTMLElement) => element.getAttribute(`data-${name}`) ?? fallback,
      renderHTML: (attributes: Record<string, unknown>) =>
        attributes[name] == null ? {} : { [`data-${name}`]: String(attributes[name]) },
    });
    // A pasted chip shows the name and colour of the record it names, never
    // what its clipboard form claims: the chip and the stored text agree.
    return {
      type: data("type", "dict"),
      id: data("id", null),
      name: {
        ...data("name", null),
        parseHTML: (element: HTMLElement) => pastedTerm(element)?.name ?? null,
      },
      color: {
        ...data("color", DEFAULT_TERM_COLOR),
        parseHTML: (element: HTMLElement) => safeColor(pastedTerm(element)?.color, DEFAULT_TERM_COLOR),
      },
    };
  },

  parseHTML() {
    // A chip of an unknown kind or id is no chip: it is pasted as the text it shows.
    return [{ tag: "span[data-term-mention]", getAttrs: (element) => (pastedTerm(element) ? null : false) }];
  },

  renderHTML({ node, HTMLAttributes }) {
    return [
      "span",
      mergeAttributes({ "data-term-mention": "" }, HTMLAttributes, {
        style: `color: ${chipColor(node)}; font-weight: 600;`,
      }),
      String(node.attrs.name ?? ""),
    ];
  },

  renderText({ node }) {
    return String(node.attrs.name ?? "");
  },

  addNodeView() {
    return TermMentionView;
  },

  addCommands() {
    return {
      insertTermMention:
        (attributes) =>
        ({ commands }) =>
          commands.insertContent({ type: this.name, attrs: { ...attributes } }),
    };
  },

  addProseMirrorPlugins() {
    return [Suggestion({ editor: this.editor, ...termSuggestion })];
  },
});
