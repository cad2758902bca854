// The editor of a dictionary term: names, definition and a chip preview.
import type { DictionaryTermRecord } from "../../workspace/records";
import { safeColor } from "../controls/colorCode";
import { RulesTextEditor } from "../rules/RulesTextEditor";
import { Field, LowConsensus, NameChip, PreviewBox } from "./EditorFrame";
import { NamedRecordFrame } from "./NamedRecordFrame";
import { useRecordWriter, useTextFieldWrite } from "./useRecordWriter";

export const DICTIONARY_COLOR_FALLBACK = "#6366f1";

export function DictionaryTermEditor({ entry }: { entry: DictionaryTermRecord }) {
  const { write, type, remove, error } = useRecordWriter<DictionaryTermRecord>("dictionary", entry.id);
  const writeDescription = useTextFieldWrite<DictionaryTermRecord>(type, "description");
  const color = safeColor(entry.color, "");
  const name = typeof entry.name === "string" ? entry.name : "";
  return (
    <NamedRecordFrame
      record={entry}
      write={write}
      remove={remove}
      error={error}
      colorFallback={DICTIONARY_COLOR_FALLBACK}
      namePlaceholder="Term Name (High Consensus)"
      lowConsensusHelp="The casual English name for this term."
    >
      <Field label="Description">
        <RulesTextEditor
          value={entry.description}
          minHeight="200px"
          placeholder="What does this term mean? When is it used?"
          onChange={writeDescription}
        />
      </Field>
      <PreviewBox>
        <NameChip name={name || "Term"} color={color} />
        <LowConsensus value={entry.lowConsensus} />
      </PreviewBox>
    </NamedRecordFrame>
  );
}
