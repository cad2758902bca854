// Shows a rules text read-only: text runs, line breaks and mentions resolved
// against a lookup. A mention whose record is missing shows as "[type?]".
import type { ReactNode } from "react";
import { findTermRecord, type TermLookup } from "./termLookup";
import { splitTokens, termColor } from "./termTokens";

export type TermClickHandler = (type: string, id: string) => void;

function pushLines(nodes: ReactNode[], text: string, key: () => string) {
  const lines = text.split("\n");
  lines.forEach((line, index) => {
    if (index > 0) nodes.push(<br key={key()} />);
    if (line) nodes.push(line);
  });
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");

export function renderRulesText(
  rulesText: string | undefined | null,
  lookup: TermLookup,
  onTermClick?: TermClickHandler,
): ReactNode[] {
  if (!rulesText) return [];
  const nodes: ReactNode[] = [];
  let counter = 0;
  const key = () => `r${counter++}`;
  for (const run of splitTokens(rulesText, "renderer")) {
    if (!("token" in run)) {
      pushLines(nodes, run.text, key);
      continue;
    }
    const { type, id } = run.token;
    const record = findTermRecord(lookup, type, id);
    if (!record) {
      nodes.push(
        <span key={key()} className="term-unknown" title={`Unknown ${type}: ${id}`} data-term-type={type}>
          [{type}?]
        </span>,
      );
      continue;
    }
    const name = text(record.name);
    const low = text(record.lowConsensus);
    nodes.push(
      <span
        key={key()}
        className={onTermClick ? "term-resolved term-clickable" : "term-resolved"}
        style={{ color: termColor(type, record.color) }}
        title={low ? `${name} / ${low}` : name}
        data-term-type={type}
        data-term-id={id}
        onClick={onTermClick ? () => onTermClick(type, id) : undefined}
      >
        {name}
      </span>,
    );
  }
  return nodes;
}
