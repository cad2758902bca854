// What a text frame's editor is made of.
import type { Extensions, Node } from "@tiptap/core";
import Mention, { type MentionOptions } from "@tiptap/extension-mention";
import TextAlign from "@tiptap/extension-text-align";
import { TextStyle } from "@tiptap/extension-text-style";
import StarterKit from "@tiptap/starter-kit";
import { FontSize } from "./fontSize";
import { ManuscriptaMention } from "./manuscriptaMention";
import type { MentionItem } from "./mentionItems";
import { mentionSuggestion } from "./mentionSuggestion";

/** The stock mention, whose chosen items are workspace records. */
const RecordMention = Mention as Node<MentionOptions<MentionItem, MentionItem>>;

export function frameEditorExtensions(): Extensions {
  return [
    StarterKit.configure({
      heading: { levels: [1, 2, 3, 4] },
      // Links are followed from the finished layout, never by a click while editing.
      link: { openOnClick: false },
    }),
    TextStyle,
    FontSize,
    TextAlign.configure({ types: ["heading", "paragraph"] }),
    ManuscriptaMention,
    RecordMention.configure({ HTMLAttributes: { class: "term-mention" }, suggestion: mentionSuggestion }),
  ];
}
