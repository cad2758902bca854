// The editor of a virtus: names, condition, rules and a preview of both texts.
import type { VirtusRecord } from "../../workspace/records";
import { BlurCommitInput } from "../controls/BlurCommitInput";
import { safeColor } from "../controls/colorCode";
import { renderRulesText } from "../rules/renderRulesText";
import { RulesTextEditor } from "../rules/RulesTextEditor";
import { useTermLookup } from "../rules/useEditorTermLookup";
import { EditorFrame, Field, LowConsensus, NameChip, Optional, PreviewBox } from "./EditorFrame";
import { useRecordWriter } from "./useRecordWriter";

export const VIRTUS_COLOR_FALLBACK = "#8b5cf6";

export function VirtusEditor({ virtus }: { virtus: VirtusRecord }) {
  const { write, remove, error } = useRecordWriter<VirtusRecord>("virtus", virtus.id);
  const lookup = useTermLookup();
  const color = safeColor(virtus.color, "");
  const name = typeof virtus.name === "string" ? virtus.name : "";
  return (
    <EditorFrame
      id={virtus.id}
      color={{ value: virtus.color, fallback: VIRTUS_COLOR_FALLBACK, onChange: (c) => write({ color: c }) }}
      name={
        <BlurCommitInput
          className="record-name"
          style={color ? { color } : undefined}
          value={name}
          placeholder="Virtus Name (High Consensus)"
          onChange={(value) => write({ name: value })}
        />
      }
      onDelete={remove}
      error={error}
    >
      <Field label="Low Consensus (English)">
        <BlurCommitInput
          value={typeof virtus.lowConsensus === "string" ? virtus.lowConsensus : ""}
          placeholder="Common Name"
          onChange={(value) => write({ lowConsensus: value })}
        />
      </Field>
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
          onChange={(text) => write({ condition: text })}
        />
      </Field>
      <Field label="Rules">
        <RulesTextEditor
          value={virtus.description}
          minHeight="200px"
          placeholder="What does this Virtus do?"
          onChange={(text) => write({ description: text })}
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
    </EditorFrame>
  );
}
