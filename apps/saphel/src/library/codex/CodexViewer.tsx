// The record shown in CODEX: back and forward, its title, common name and
// type, and the sections of its type with rules text and reference links.
import { toRoman, safeColor, type TermLookup, TERM_COLORS } from "../../authoring";
import { Glyph } from "../../frame/icons/Glyph";
import { formulaText } from "../../workspace/records";
import { useCodexStore } from "../useCodexStore";
import { vivorumCategoryLabel } from "./codexFilters";
import type { CodexItem, CodexItemType } from "./codexItems";
import {
  listedRecords,
  RecordChips,
  RulesSection,
  RulesText,
  Section,
  TagReferenceChips,
  textOf,
  tint,
  type Navigate,
} from "./viewerParts";

export interface CodexViewerProps {
  item: CodexItem | null;
  onNavigate: Navigate;
  canGoBack: boolean;
  canGoForward: boolean;
  onBack(): void;
  onForward(): void;
  lookup?: TermLookup;
}

/** The badge colour of each type. */
const TYPE_COLOR: Readonly<Record<CodexItemType, string>> = {
  gambit: TERM_COLORS.gambit,
  virtus: TERM_COLORS.virtus,
  ars: TERM_COLORS.ars,
  module: TERM_COLORS.module,
  tag: TERM_COLORS.tag,
  vivorum: TERM_COLORS.vivorum,
  dictionary: TERM_COLORS.dict,
};

const OUTCOMES = [
  ["triumphus", "#22c55e"],
  ["successus", "#3b82f6"],
  ["clades", "#f59e0b"],
  ["calamitas", "#ef4444"],
] as const;

const capitalised = (word: string) => word.charAt(0).toUpperCase() + word.slice(1);

function useStoreLookup(): TermLookup {
  const tags = useCodexStore((s) => s.allTags);
  const dictionary = useCodexStore((s) => s.allDictionary);
  const gambits = useCodexStore((s) => s.allGambits);
  const virtutes = useCodexStore((s) => s.allVirtutes);
  const artes = useCodexStore((s) => s.allArtes);
  const modules = useCodexStore((s) => s.allModules);
  return { tags, dictionary, gambits, virtutes, artes, modules };
}

function Sections({ item, lookup, onNavigate }: { item: CodexItem; lookup: TermLookup; onNavigate: Navigate }) {
  const data = item.data as Record<string, unknown>;
  const rules = (title: string, text: unknown) => (
    <RulesSection title={title} text={text} lookup={lookup} onNavigate={onNavigate} />
  );
  const ownColour = (record: { color?: unknown }) => tint(record.color);
  const gambitColour = () => tint(TERM_COLORS.gambit);
  const grants = (titles: readonly [string, string], virtutes: unknown, gambits: unknown) => (
    <>
      <RecordChips
        title={titles[0]}
        records={listedRecords(lookup.virtutes, virtutes)}
        tokenType="virtus"
        onNavigate={onNavigate}
        style={ownColour}
      />
      <RecordChips
        title={titles[1]}
        records={listedRecords(lookup.gambits, gambits)}
        tokenType="gambit"
        onNavigate={onNavigate}
        style={gambitColour}
      />
    </>
  );

  switch (item.type) {
    case "gambit": {
      const outcomes = (typeof data.outcomes === "object" && data.outcomes !== null ? data.outcomes : {}) as Record<
        string,
        { text?: unknown } | undefined
      >;
      return (
        <>
          {rules("Description", data.description)}
          <Section title="Add-On Cost">
            <div className="codex-big-mono">{formulaText(data.addOnCost)}</div>
          </Section>
          <TagReferenceChips references={data.tags} lookup={lookup} onNavigate={onNavigate} />
          <Section title="Outcomes">
            <div className="codex-outcomes">
              {OUTCOMES.map(([key, color]) => (
                <div key={key} className="codex-outcome" style={{ borderColor: color }} data-codex-outcome={key}>
                  <div className="codex-outcome-title" style={{ color }}>
                    {capitalised(key)}
                  </div>
                  <RulesText text={outcomes[key]?.text} lookup={lookup} onNavigate={onNavigate} />
                </div>
              ))}
            </div>
          </Section>
        </>
      );
    }
    case "virtus":
      return (
        <>
          {textOf(data.condition) !== "" && (
            <Section title="Condition">
              <RulesText text={data.condition} lookup={lookup} onNavigate={onNavigate} className="codex-condition" />
            </Section>
          )}
          {rules("Effect", data.description)}
        </>
      );
    case "ars": {
      const abilities = Array.isArray(data.abilities)
        ? data.abilities.filter((a): a is Record<string, unknown> => typeof a === "object" && a !== null)
        : [];
      return (
        <>
          {rules("Description", data.description)}
          {abilities.length > 0 && (
            <Section title="Abilities">
              {abilities.map((ability, index) => {
                const isGambit = ability.type === "gambit";
                const list = isGambit ? lookup.gambits : lookup.virtutes;
                const named = list.find((r) => r.id === ability.referenceId);
                const peritia = Number(ability.peritia);
                return (
                  <div key={index} className="codex-ability" data-codex-ability={index}>
                    <span className="codex-peritia">{toRoman(Number.isFinite(peritia) ? peritia : 1)}</span>
                    <span className={`codex-ability-type is-${isGambit ? "gambit" : "virtus"}`}>
                      {textOf(ability.type).toLowerCase()}
                    </span>
                    <span>{named ? textOf(named.name) : "(Unknown)"}</span>
                    {textOf(ability.postulata) !== "" && (
                      <span className="codex-muted">({textOf(ability.postulata)})</span>
                    )}
                  </div>
                );
              })}
            </Section>
          )}
        </>
      );
    }
    case "module":
      return (
        <>
          <Section title="Complexitās">
            <div className="codex-big-mono">{formulaText(data.complexitas)}</div>
          </Section>
          <TagReferenceChips references={data.tags} lookup={lookup} onNavigate={onNavigate} />
          {rules("Description", data.description)}
          {grants(["Grants Virtūtēs", "Grants Gambits"], data.grantsVirtutes, data.grantsGambits)}
        </>
      );
    case "tag":
      return (
        <>
          {textOf(data.class) !== "" && (
            <Section title="Class">
              <span className="codex-class-box">{textOf(data.class)}</span>
            </Section>
          )}
          {rules("Rules & Flavour", data.description)}
        </>
      );
    case "dictionary":
      return rules("Definition", data.description);
    case "vivorum": {
      const sparkle =
        typeof data.baseSparkle === "object" && data.baseSparkle !== null && !Array.isArray(data.baseSparkle)
          ? Object.entries(data.baseSparkle as Record<string, unknown>)
          : [];
      return (
        <>
          <div className="codex-badges">
            <span className="codex-badge" data-codex-category="">
              {vivorumCategoryLabel(data.category)}
            </span>
            {data.playable === true && <span className="codex-badge is-playable">Playable Race</span>}
          </div>
          {rules("Lore", data.lore)}
          <RecordChips
            title="Tags"
            records={listedRecords(lookup.tags, data.tags)}
            tokenType="tag"
            onNavigate={onNavigate}
            style={ownColour}
          />
          {grants(["Virtūtēs", "Gambits"], data.virtutes, data.gambits)}
          {sparkle.length > 0 && (
            <Section title="Base SPARKLE">
              <div className="codex-sparkle">
                {sparkle.map(([key, value]) => (
                  <div key={key} className="codex-sparkle-box">
                    <span className="codex-sparkle-key">{key.toUpperCase()}:</span>{" "}
                    {typeof value === "object" ? JSON.stringify(value) : String(value)}
                  </div>
                ))}
              </div>
            </Section>
          )}
        </>
      );
    }
  }
}

export function CodexViewer({
  item,
  onNavigate,
  canGoBack,
  canGoForward,
  onBack,
  onForward,
  lookup,
}: CodexViewerProps) {
  const storeLookup = useStoreLookup();
  const resolved = lookup ?? storeLookup;
  if (!item) {
    return (
      <div className="codex-viewer is-empty" data-codex-viewer="">
        <Glyph name="book" size={3} />
        <div>Select an item to view</div>
      </div>
    );
  }
  const color = safeColor(item.color, "");
  return (
    <div className="codex-viewer" data-codex-viewer={`${item.type}:${item.id}`}>
      {(canGoBack || canGoForward) && (
        <div className="codex-viewer-bar">
          <button type="button" className="codex-nav" title="Go back" disabled={!canGoBack} onClick={onBack}>
            ← Back
          </button>
          <button type="button" className="codex-nav" title="Go forward" disabled={!canGoForward} onClick={onForward}>
            Forward →
          </button>
        </div>
      )}
      <div className="codex-viewer-scroll">
        <article className="codex-viewer-content">
          <header className="codex-viewer-head">
            <h2 className="codex-viewer-title" style={color ? { color } : undefined}>
              {color && <span className="codex-swatch" style={{ background: color }} />}
              <span data-codex-title="">{item.name}</span>
            </h2>
            {item.lowConsensus && <div className="codex-muted">/ {item.lowConsensus}</div>}
            <span className="codex-type-badge" style={tint(TYPE_COLOR[item.type])} data-codex-type="">
              {item.type.toUpperCase()}
            </span>
          </header>
          <Sections item={item} lookup={resolved} onNavigate={onNavigate} />
        </article>
      </div>
    </div>
  );
}
