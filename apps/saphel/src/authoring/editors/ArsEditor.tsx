// The editor of an ars: names, badge picture, parent skill, description,
// abilities, and a preview of the abilities by level.
import type { ArsRecord } from "../../workspace/records";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { BlurCommitInput } from "../controls/BlurCommitInput";
import { safeColor } from "../controls/colorCode";
import { toRoman } from "../controls/roman";
import { RulesTextEditor } from "../rules/RulesTextEditor";
import { ArsAbilities, PERITIA_MIN } from "./ArsAbilities";
import { Field, LowConsensus, Optional, PreviewBox } from "./EditorFrame";
import { NamedRecordFrame } from "./NamedRecordFrame";
import { useRecordWriter, useTextFieldWrite } from "./useRecordWriter";

export const ARS_COLOR_FALLBACK = "#f59e0b";
const text = (value: unknown): string => (typeof value === "string" ? value : "");

function AbilityPreview({ ars }: { ars: ArsRecord }) {
  const gambits = useWorkspaceStore((s) => s.activePack?.gambits);
  const virtutes = useWorkspaceStore((s) => s.activePack?.virtutes);
  const abilities = Array.isArray(ars.abilities) ? ars.abilities : [];
  return (
    <>
      {abilities.map((ability, index) => {
        const isGambit = ability.type === "gambit";
        const found = (isGambit ? gambits : virtutes)?.find((r) => r.id === ability.referenceId);
        const peritia = typeof ability.peritia === "number" ? ability.peritia : PERITIA_MIN;
        return (
          <div key={index} className="ars-preview-line">
            <span className="roman-numeral roman-fixed">{toRoman(peritia)}</span>
            <span style={{ color: isGambit ? "var(--saphel-success)" : "#8b5cf6" }}>{text(found?.name)}</span>
            {ability.postulata ? <span className="editor-muted"> ({ability.postulata})</span> : null}
          </div>
        );
      })}
    </>
  );
}

export function ArsEditor({ ars }: { ars: ArsRecord }) {
  const { write, type, remove, error } = useRecordWriter<ArsRecord>("ars", ars.id);
  const writeDescription = useTextFieldWrite<ArsRecord>(type, "description");
  const allArtes = useWorkspaceStore((s) => s.allArtes);
  const color = safeColor(ars.color, "");
  const name = text(ars.name);
  return (
    <NamedRecordFrame
      record={ars}
      write={write}
      remove={remove}
      error={error}
      colorFallback={ARS_COLOR_FALLBACK}
      namePlaceholder="Ars Name (e.g., Gunslinger)"
    >
      <Field
        label={
          <>
            Insigne <Optional>(optional)</Optional>
          </>
        }
        help="Path to badge/emblem image."
      >
        <BlurCommitInput
          value={text(ars.insigne)}
          placeholder="assets/insigne/gunslinger.png"
          onChange={(value) => write({ insigne: value === "" ? undefined : value })}
        />
      </Field>
      <Field
        label={
          <>
            Parent Ars <Optional>(optional)</Optional>
          </>
        }
        help="Makes this a sub-skill/specialization of another Ars."
      >
        <select
          aria-label="Parent Ars"
          value={text(ars.parent)}
          onChange={(event) => write({ parent: event.target.value === "" ? undefined : event.target.value })}
        >
          <option value="">— No parent (top-level skill) —</option>
          {allArtes
            .filter((other) => other.id !== ars.id)
            .map((other) => (
              <option key={other.id} value={other.id}>
                {text(other.name)}
                {text(other.lowConsensus) ? ` / ${text(other.lowConsensus)}` : ""}
              </option>
            ))}
        </select>
      </Field>
      <Field label="Description">
        <RulesTextEditor
          value={ars.description}
          minHeight="100px"
          placeholder="What does this skill represent?"
          onChange={writeDescription}
        />
      </Field>
      <ArsAbilities ars={ars} write={write} />
      <PreviewBox>
        <div>
          <span className="editor-preview-name" style={color ? { color } : undefined}>
            {name || "Ars"}
          </span>
          <LowConsensus value={ars.lowConsensus} />
        </div>
        <AbilityPreview ars={ars} />
      </PreviewBox>
    </NamedRecordFrame>
  );
}
