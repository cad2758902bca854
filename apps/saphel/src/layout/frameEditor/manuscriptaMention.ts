// An inline chip naming a record of the workspace. It keeps the label and
// colour it was made with; its colour reaches an inline style only as a
// plain hexadecimal colour.
import { Node, mergeAttributes } from "@tiptap/core";
import { Fragment, Slice, type Node as PmNode, type NodeType } from "@tiptap/pm/model";
import { Plugin } from "@tiptap/pm/state";
import { DEFAULT_MENTION_COLOR, mentionColor } from "./styleValues";

export interface ManuscriptaMentionAttrs {
  id: string | null;
  label: string | null;
  type: string | null;
  color: string;
}

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    manuscriptaMention: {
      insertManuscriptaMention: (attrs: Partial<ManuscriptaMentionAttrs>) => ReturnType;
    };
  }
}

/** The fragment with every node of `type` stripped of its marks. */
function withoutMarksOn(fragment: Fragment, type: NodeType): Fragment {
  const nodes: PmNode[] = [];
  fragment.forEach((node) => {
    if (node.type === type) nodes.push(node.mark([]));
    else nodes.push(node.copy(withoutMarksOn(node.content, type)));
  });
  return Fragment.from(nodes);
}

const dataAttribute = (name: string) => ({
  default: null,
  parseHTML: (element: HTMLElement) => element.getAttribute(`data-${name}`),
  renderHTML: (attrs: Record<string, unknown>) =>
    attrs[name] == null ? {} : { [`data-${name}`]: String(attrs[name]) },
});

export const ManuscriptaMention = Node.create({
  name: "manuscriptaMention",
  group: "inline",
  inline: true,
  selectable: true,
  atom: true,

  addAttributes() {
    return {
      id: dataAttribute("id"),
      label: dataAttribute("label"),
      type: dataAttribute("type"),
      color: {
        default: DEFAULT_MENTION_COLOR,
        parseHTML: (element: HTMLElement) => mentionColor(element.getAttribute("data-color")),
        renderHTML: (attrs: Record<string, unknown>) => ({ "data-color": mentionColor(attrs.color) }),
      },
    };
  },

  parseHTML() {
    return [{ tag: "span[data-manuscripta-mention]" }];
  },

  renderHTML({ node, HTMLAttributes }) {
    return [
      "span",
      mergeAttributes({ "data-manuscripta-mention": "" }, HTMLAttributes, {
        style: `color: ${mentionColor(node.attrs.color)}; font-weight: 600;`,
      }),
      String(node.attrs.label ?? ""),
    ];
  },

  renderText({ node }) {
    return String(node.attrs.label ?? "");
  },

  addNodeView() {
    return ({ node }) => {
      const dom = document.createElement("span");
      dom.className = "term-mention cursor-default select-none";
      dom.contentEditable = "false";
      dom.dataset.manuscriptaMention = "";
      if (node.attrs.type) dom.dataset.type = String(node.attrs.type);
      dom.style.color = mentionColor(node.attrs.color);
      dom.style.fontWeight = "600";
      dom.textContent = String(node.attrs.label ?? "");
      return { dom };
    };
  },

  // A pasted chip's own inline style would otherwise come back as bold and
  // text-style marks around it.
  addProseMirrorPlugins() {
    const type = this.type;
    return [
      new Plugin({
        props: {
          transformPasted: (slice) => new Slice(withoutMarksOn(slice.content, type), slice.openStart, slice.openEnd),
        },
      }),
    ];
  },

  addCommands() {
    return {
      insertManuscriptaMention:
        (attrs) =>
        ({ commands }) =>
          commands.insertContent({ type: this.name, attrs: { ...attrs, color: mentionColor(attrs.color) } }),
    };
  },
});
