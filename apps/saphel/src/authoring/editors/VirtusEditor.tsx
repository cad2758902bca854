// The editor of a virtus: names, condition, rules and a preview of both texts.
import type { VirtusRecord } from "../../workspace/records";
import { safeColor } from "../controls/colorCode";
import { renderRulesText } from "../rules/renderRulesText";
import { RulesTextEditor } from "../rules/RulesTextEditor";
import { useTermLookup } from "../rules/useEditorTermLookup";
import { Field, LowConsensus, NameChip, Optional, PreviewBox } from "./EditorFrame";
import { NamedRecordFrame } from "./NamedRecordFrame";
import { useRecordWriter, useTextFieldWrite } from "./useRecordWriter";

export const VIRTUS_COLOR_FALLBACK = "#8b5cf6";

export function VirtusEditor({ virtus }: { virtus: VirtusRecord }) {
  const { write, type, remove, error } = useRecordWriter<VirtusRecord>("virtus", virtus.id);
  const writeCondition = useTextFieldWrite<VirtusRecord>(type, "condition");
  const writeDescription = useTextFieldWrite<VirtusRecord>(type, "description");
  const lookup = useTermLookup();
  const color = safeColor(virtus.color, "");
  const name = typeof virtus.name === "string" ? virtus.name : "";
  return (
    <NamedRecordFrame
      record={virtus}
      write={write}
      remove={remove}
      error={error}
      colorFallback={VIRTUS_COLOR_FALLBACK}
      namePlaceholder="Virtus Name (High Consensus)"
    >
      <Field
        label={
          <>
            Condition <Optional>(optional — leave empty if always active)</Optional>
          </>
        }
      >
        <RulesTextEditor
          value={virtus.condition}
          minHeight="60px"
          placeholder="e.g., When you take damage from a @Melee attack..."
          onChange={writeCondition}
        />
      </Field>
      <Field label="Rules">
        <RulesTextEditor
          value={virtus.description}
          minHeight="200px"
          placeholder="What does this Virtus do?"
          onChange={writeDescription}
        />
      </Field>
      <PreviewBox>
        <div>
          <NameChip name={name || "Virtus"} color={color} />
          <LowConsensus value={virtus.lowConsensus} />
        </div>
        {virtus.condition ? (
          <div className="editor-preview-condition">Condition: {renderRulesText(virtus.condition, lookup)}</div>
        ) : null}
        <div className="editor-preview-text">{renderRulesText(virtus.description, lookup)}</div>
      </PreviewBox>
    </NamedRecordFrame>
  );
}
