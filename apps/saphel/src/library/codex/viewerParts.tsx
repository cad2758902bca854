// Pieces of the CODEX viewer: sections, rules text, and reference chips that
// follow a link to the record they name.
import type { CSSProperties, ReactNode } from "react";
import { safeColor, renderRulesText, type TermLookup, type TermRecordLike } from "../../authoring";

export type Navigate = (tokenType: string, id: string) => void;

export const textOf = (value: unknown): string => (typeof value === "string" ? value : "");

export function Section({ title, children, name }: { title: string; children: ReactNode; name?: string }) {
  return (
    <section className="codex-section" data-codex-section={name ?? title}>
      <h3 className="codex-section-title">{title}</h3>
      {children}
    </section>
  );
}

export function RulesText({
  text,
  lookup,
  onNavigate,
  className,
}: {
  text: unknown;
  lookup: TermLookup;
  onNavigate: Navigate;
  className?: string;
}) {
  return (
    <div className={`codex-rules${className ? ` ${className}` : ""}`}>
      {renderRulesText(textOf(text), lookup, onNavigate)}
    </div>
  );
}

/** A section of rules text, left out when the text is empty. */
export function RulesSection(props: { title: string; text: unknown; lookup: TermLookup; onNavigate: Navigate }) {
  if (textOf(props.text) === "") return null;
  return (
    <Section title={props.title}>
      <RulesText text={props.text} lookup={props.lookup} onNavigate={props.onNavigate} />
    </Section>
  );
}

/** A tinted chip style: the colour's text on its own 0x20 background, or the surface without a colour. */
export function tint(color: unknown): CSSProperties {
  const safe = safeColor(color, "");
  return safe ? { color: safe, background: `${safe}20`, borderColor: safe } : {};
}

export function Chip({
  label,
  style,
  onClick,
  type,
  id,
}: {
  label: string;
  style?: CSSProperties;
  onClick(): void;
  type: string;
  id: string;
}) {
  return (
    <button type="button" className="codex-chip" style={style} onClick={onClick} data-codex-chip={`${type}:${id}`}>
      {label}
    </button>
  );
}

/** The listed records of a lookup list whose ids are named, in the order named; ids not listed are left out. */
export function listedRecords(list: readonly TermRecordLike[] | undefined, ids: unknown): TermRecordLike[] {
  if (!Array.isArray(ids)) return [];
  const out: TermRecordLike[] = [];
  for (const id of ids) {
    const record = typeof id === "string" ? list?.find((r) => r.id === id) : undefined;
    if (record) out.push(record);
  }
  return out;
}

/** Chips of records of one token type, each linking to its record; nothing when none are listed. */
export function RecordChips({
  title,
  records,
  tokenType,
  onNavigate,
  style,
}: {
  title: string;
  records: readonly TermRecordLike[];
  tokenType: string;
  onNavigate: Navigate;
  style(record: TermRecordLike): CSSProperties;
}) {
  if (records.length === 0) return null;
  return (
    <Section title={title}>
      <div className="codex-chips">
        {records.map((record, index) => (
          <Chip
            key={`${record.id}\u0000${index}`}
            label={textOf(record.name) || record.id}
            style={style(record)}
            type={tokenType}
            id={record.id}
            onClick={() => onNavigate(tokenType, record.id)}
          />
        ))}
      </div>
    </Section>
  );
}

/** Tag chips of a gambit or module: "[" name "]" and ": " value, tinted with the tag's colour. */
export function TagReferenceChips({
  references,
  lookup,
  onNavigate,
}: {
  references: unknown;
  lookup: TermLookup;
  onNavigate: Navigate;
}) {
  const list = Array.isArray(references)
    ? references.filter(
        (ref): ref is { tagId: string; value?: unknown } =>
          typeof ref === "object" && ref !== null && typeof (ref as { tagId?: unknown }).tagId === "string",
      )
    : [];
  if (list.length === 0) return null;
  return (
    <Section title="Tags">
      <div className="codex-chips">
        {list.map((ref, index) => {
          const tag = lookup.tags.find((t) => t.id === ref.tagId);
          const value = textOf(ref.value);
          const label = `[${textOf(tag?.name) || ref.tagId}]${value ? `: ${value}` : ""}`;
          return (
            <Chip
              key={`${ref.tagId}\u0000${index}`}
              label={label}
              style={tint(tag?.color)}
              type="tag"
              id={ref.tagId}
              onClick={() => onNavigate("tag", ref.tagId)}
            />
          );
        })}
      </div>
    </Section>
  );
}
