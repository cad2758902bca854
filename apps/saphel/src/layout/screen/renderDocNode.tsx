// Read-only rendering of a stored rich-text document as React elements (never
// as HTML text), for polygon text frames.
import type { CSSProperties, ReactNode } from "react";
import type { RichTextNode } from "../manuscriptaDocument";
import { isColorCode } from "../../authoring";

const HEADINGS = ["h1", "h2", "h3", "h4", "h5", "h6"] as const;

function children(node: RichTextNode): ReactNode[] {
  return (node.content ?? []).map((child, i) => renderDocNode(child, i));
}

function chip(node: RichTextNode, key: number): ReactNode {
  const attrs = node.attrs ?? {};
  const color = isColorCode(attrs.color) ? attrs.color : null;
  const style: CSSProperties = color
    ? { color, background: `${color}20` }
    : { color: "var(--saphel-accent)", background: "color-mix(in srgb, var(--saphel-accent) 12.5%, transparent)" };
  const label = attrs.label ?? attrs.id;
  return (
    <span key={key} className="term-mention manuscripta-chip" style={style}>
      {label == null ? "" : String(label)}
    </span>
  );
}

function text(node: RichTextNode, key: number): ReactNode {
  let out: ReactNode = node.text ?? "";
  for (const mark of node.marks ?? []) {
    if (mark.type === "bold") out = <strong>{out}</strong>;
    else if (mark.type === "italic") out = <em>{out}</em>;
    else if (mark.type === "code") out = <code>{out}</code>;
    else if (mark.type === "strike") out = <s>{out}</s>;
  }
  return <span key={key}>{out}</span>;
}

export function renderDocNode(node: RichTextNode, key: number = 0): ReactNode {
  switch (node.type) {
    case "doc":
      return <div key={key}>{children(node)}</div>;
    case "paragraph":
      return (
        <p key={key} className="manuscripta-doc-paragraph">
          {node.content?.length ? children(node) : <br />}
        </p>
      );
    case "heading": {
      const level = Number(node.attrs?.level);
      const Tag = HEADINGS[Number.isInteger(level) && level >= 1 && level <= 6 ? level - 1 : 0];
      return <Tag key={key}>{children(node)}</Tag>;
    }
    case "bulletList":
      return <ul key={key}>{children(node)}</ul>;
    case "orderedList":
      return <ol key={key}>{children(node)}</ol>;
    case "listItem":
      return <li key={key}>{children(node)}</li>;
    case "blockquote":
      return <blockquote key={key}>{children(node)}</blockquote>;
    case "horizontalRule":
      return <hr key={key} />;
    case "text":
      return text(node, key);
    case "mention":
    case "termMention":
      return chip(node, key);
    default:
      return null;
  }
}
