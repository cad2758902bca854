// The editor of a dictionary term: names, definition and a chip preview.
import type { DictionaryTermRecord } from "../../workspace/records";
import { BlurCommitInput } from "../controls/BlurCommitInput";
import { safeColor } from "../controls/colorCode";
import { RulesTextEditor } from "../rules/RulesTextEditor";
import { EditorFrame, Field, LowConsensus, NameChip, PreviewBox } from "./EditorFrame";
import { useRecordWriter } from "./useRecordWriter";

export const DICTIONARY_COLOR_FALLBACK = "#6366f1";

export function DictionaryTermEditor({ entry }: { entry: DictionaryTermRecord }) {
  const { write, remove, error } = useRecordWriter<DictionaryTermRecord>("dictionary", entry.id);
  const color = safeColor(entry.color, "");
  const name = typeof entry.name === "string" ? entry.name : "";
  return (
    <EditorFrame
      id={entry.id}
      color={{ value: entry.color, fallback: DICTIONARY_COLOR_FALLBACK, onChange: (c) => write({ color: c }) }}
      name={
        <BlurCommitInput
          className="record-name"
          style={color ? { color } : undefined}
          value={name}
          placeholder="Term Name (High Consensus)"
          onChange={(value) => write({ name: value })}
        />
      }
      onDelete={remove}
      error={error}
    >
      <Field label="Low Consensus (English)" help="The casual English name for this term.">
        <BlurCommitInput
          value={typeof entry.lowConsensus === "string" ? entry.lowConsensus : ""}
          placeholder="Common Name"
          onChange={(value) => write({ lowConsensus: value })}
        />
      </Field>
      <Field label="Description">
        <RulesTextEditor
          value={entry.description}
          minHeight="200px"
          placeholder="What does this term mean? When is it used?"
          onChange={(text) => write({ description: text })}
        />
      </Field>
      <PreviewBox>
        <NameChip name={name || "Term"} color={color} />
        <LowConsensus value={entry.lowConsensus} />
      </PreviewBox>
    </EditorFrame>
  );
}
