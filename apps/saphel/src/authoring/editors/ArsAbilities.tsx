// The abilities of an ars: gambits and virtutes of the open pack, each with
// the level (peritia) it needs and further requirements (postulata).
import type { ArsAbility, ArsRecord, GambitRecord, VirtusRecord } from "../../workspace/records";
import type { RecordChange } from "../../workspace/useWorkspaceStore";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { BlurCommitInput } from "../controls/BlurCommitInput";
import { toRoman } from "../controls/roman";
import { useEchoedValue } from "../controls/useEchoedText";

const NO_GAMBITS: GambitRecord[] = [];
const NO_VIRTUTES: VirtusRecord[] = [];
export const PERITIA_MIN = 1;
export const PERITIA_MAX = 100;

/** A typed peritia: a whole number within 1 … 100; 1 when it does not parse or is 0. */
export function parsePeritia(text: string): number {
  const parsed = parseInt(text, 10);
  if (Number.isNaN(parsed) || parsed === 0) return PERITIA_MIN;
  return Math.min(PERITIA_MAX, Math.max(PERITIA_MIN, parsed));
}

const TYPE_TINT = { gambit: "var(--saphel-success)", virtus: "#8b5cf6" } as const;
const text = (value: unknown): string => (typeof value === "string" ? value : "");

function PeritiaInput({ value, onChange }: { value: number; onChange: (peritia: number) => void }) {
  const { local, setLocal, sent } = useEchoedValue(String(value));
  return (
    <input
      type="number"
      aria-label="Peritia"
      min={PERITIA_MIN}
      max={PERITIA_MAX}
      value={local}
      onChange={(event) => {
        const peritia = parsePeritia(event.target.value);
        setLocal(event.target.value);
        sent(String(peritia));
        onChange(peritia);
      }}
    />
  );
}

export interface ArsAbilitiesProps {
  ars: ArsRecord;
  write: (change: RecordChange<ArsRecord>) => void;
}

const abilitiesOf = (ars: ArsRecord): ArsAbility[] => (Array.isArray(ars.abilities) ? ars.abilities : []);

export function ArsAbilities({ ars, write }: ArsAbilitiesProps) {
  const gambits = useWorkspaceStore((s) => s.activePack?.gambits ?? NO_GAMBITS);
  const virtutes = useWorkspaceStore((s) => s.activePack?.virtutes ?? NO_VIRTUTES);
  const abilities = abilitiesOf(ars);
  // Every change is applied to the stored list when the write's turn comes,
  // so quick edits of several abilities all arrive.
  const change = (index: number, patch: Partial<ArsAbility>) =>
    write((stored) => ({
      abilities: abilitiesOf(stored).map((a, i) => (i === index ? { ...a, ...patch } : a)),
    }));
  const add = (type: ArsAbility["type"]) =>
    write((stored) => ({ abilities: [...abilitiesOf(stored), { type, referenceId: "", peritia: 1 }] }));
  const removeAt = (index: number) =>
    write((stored) => ({ abilities: abilitiesOf(stored).filter((_, i) => i !== index) }));

  return (
    <div className="editor-field">
      <div className="ars-abilities-heading">
        <span className="editor-field-label">Abilities</span>
        <button type="button" className="ars-add" style={{ color: TYPE_TINT.gambit }} onClick={() => add("gambit")}>
          + Gambit
        </button>
        <button type="button" className="ars-add" style={{ color: TYPE_TINT.virtus }} onClick={() => add("virtus")}>
          + Virtus
        </button>
      </div>
      {abilities.length === 0 ? (
        <div className="ars-empty">No abilities assigned. Add Gambits or Virtutes to this skill.</div>
      ) : null}
      {abilities.map((ability, index) => {
        const isGambit = ability.type === "gambit";
        const choices: readonly { id: string; name?: unknown }[] = isGambit ? gambits : virtutes;
        const found = choices.find((r) => r.id === ability.referenceId);
        const label = isGambit ? "Gambit" : "Virtus";
        const peritia = typeof ability.peritia === "number" ? ability.peritia : PERITIA_MIN;
        return (
          <div key={index} className="ars-ability" data-ability-index={index}>
            <div className="ars-ability-head">
              <span className="ars-badge" style={{ background: TYPE_TINT[isGambit ? "gambit" : "virtus"] }}>
                {String(ability.type).toUpperCase()}
              </span>
              <span>{found ? text(found.name) : `(Select ${label})`}</span>
              <button type="button" className="ars-remove" onClick={() => removeAt(index)}>
                Remove
              </button>
            </div>
            <label className="editor-inline-field">
              {label}
              <select
                aria-label={label}
                value={ability.referenceId}
                onChange={(event) => change(index, { referenceId: event.target.value })}
              >
                <option value="">— Select —</option>
                {choices.map((r) => (
                  <option key={r.id} value={r.id}>
                    {text(r.name)}
                  </option>
                ))}
              </select>
            </label>
            <label className="editor-inline-field">
              Peritia (Level Required)
              <PeritiaInput value={peritia} onChange={(next) => change(index, { peritia: next })} />
              <span className="roman-numeral">{toRoman(peritia)}</span>
            </label>
            <label className="editor-inline-field">
              Postulata (Additional Requirements)
              <BlurCommitInput
                value={text(ability.postulata)}
                placeholder="e.g., Rizz: 3, Must have killed a dragon"
                onChange={(value) => change(index, { postulata: value })}
              />
            </label>
          </div>
        );
      })}
    </div>
  );
}
