// Rules text ↔ the rich-text field's document. A text is paragraphs split at
// line feeds; a known token becomes a `termMention` chip, an unknown one stays
// as its exact characters, so converting there and back gives the text again.
import type { JSONContent } from "@tiptap/core";
import type { Node as PmNode } from "@tiptap/pm/model";
import { findEditorEntry, type EditorTermLookup } from "./termLookup";
import { DEFAULT_TERM_COLOR, splitTokens, termColor, tokenText } from "./termTokens";

export const TERM_MENTION = "termMention";

/** The paragraph nodes of the document for a rules text. */
export function rulesTextToDocument(text: string | undefined | null, lookup: EditorTermLookup): JSONContent[] {
  if (!text) return [{ type: "paragraph" }];
  return text.split("\n").map((line) => {
    const content: JSONContent[] = [];
    let pending = "";
    // Plain runs and unknown tokens next to each other join into one text
    // node; a text node is never empty.
    const flush = () => {
      if (pending) content.push({ type: "text", text: pending });
      pending = "";
    };
    for (const run of splitTokens(line, "editor")) {
      const entry = "token" in run ? findEditorEntry(lookup, run.token.type, run.token.id) : undefined;
      if (!("token" in run) || !entry) {
        pending += run.text;
        continue;
      }
      flush();
      content.push({
        type: TERM_MENTION,
        attrs: {
          type: run.token.type,
          id: run.token.id,
          name: entry.name,
          color: termColor(run.token.type, entry.color) || DEFAULT_TERM_COLOR,
        },
      });
    }
    flush();
    return content.length > 0 ? { type: "paragraph", content } : { type: "paragraph" };
  });
}

type Inline = { type?: string; text?: string; attrs?: Record<string, unknown> | null };

function inlineText(node: Inline): string {
  if (node.type === "text") return node.text ?? "";
  if (node.type === TERM_MENTION) return tokenText(String(node.attrs?.type ?? ""), String(node.attrs?.id ?? ""));
  return "";
}

function isPmNode(doc: JSONContent | PmNode): doc is PmNode {
  return typeof (doc as PmNode).forEach === "function";
}

/**
 * The rules text of a document: each top-level paragraph's text and tokens,
 * joined with line feeds. Other inline content gives nothing; formatting is dropped.
 */
export function documentToRulesText(doc: JSONContent | PmNode): string {
  const lines: string[] = [];
  if (isPmNode(doc)) {
    doc.forEach((block) => {
      let line = "";
      block.forEach((inline) => {
        line += inline.isText ? (inline.text ?? "") : inlineText({ type: inline.type.name, attrs: inline.attrs });
      });
      lines.push(line);
    });
  } else {
    for (const block of doc.content ?? []) lines.push((block.content ?? []).map(inlineText).join(""));
  }
  return lines.join("\n");
}
