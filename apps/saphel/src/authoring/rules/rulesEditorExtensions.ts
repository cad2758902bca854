// The editing kit of the rules-text field: paragraphs of plain text, the
// `termMention` chip with its "@" suggestion, and undo/redo. Nothing else:
// no headings, lists, quotes, code, rules or inline formatting.
import { Extension, type Extensions } from "@tiptap/core";
import { Plugin } from "@tiptap/pm/state";
import { StarterKit } from "@tiptap/starter-kit";
import { TermMention } from "./termMention";

/**
 * A hard line break (Shift-Enter, or a pasted <br>) would be dropped when the
 * document is saved as text, joining two lines into one. Each one is turned
 * into a paragraph break as soon as it appears, so what the author sees is
 * what is stored.
 */
export const LineBreaksAsParagraphs = Extension.create({
  name: "lineBreaksAsParagraphs",
  addProseMirrorPlugins() {
    return [
      new Plugin({
        appendTransaction(transactions, _old, state) {
          if (!transactions.some((tr) => tr.docChanged)) return null;
          const breaks: number[] = [];
          state.doc.descendants((node, pos) => {
            if (node.type.name === "hardBreak") breaks.push(pos);
            return !node.isInline;
          });
          if (breaks.length === 0) return null;
          const tr = state.tr;
          for (const pos of breaks.reverse()) {
            tr.delete(pos, pos + 1);
            tr.split(pos);
          }
          return tr;
        },
      }),
    ];
  },
});

export function rulesEditorExtensions(): Extensions {
  return [
    StarterKit.configure({
      blockquote: false,
      bold: false,
      bulletList: false,
      code: false,
      codeBlock: false,
      dropcursor: false,
      gapcursor: false,
      heading: false,
      horizontalRule: false,
      italic: false,
      link: false,
      listItem: false,
      listKeymap: false,
      orderedList: false,
      strike: false,
      underline: false,
      trailingNode: false,
    }),
    LineBreaksAsParagraphs,
    TermMention,
  ];
}
