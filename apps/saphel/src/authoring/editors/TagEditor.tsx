// The editor of a tag: colour, upper-case name, order within its class,
// common name, class, rules text and a badge preview.
import type { TagRecord } from "../../workspace/records";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { safeColor } from "../controls/colorCode";
import { RulesTextEditor } from "../rules/RulesTextEditor";
import { Field, LowConsensus, PreviewBox } from "./EditorFrame";
import { NamedRecordFrame } from "./NamedRecordFrame";
import { reorderTagInClass } from "./reorderTagInClass";
import { TAG_CLASS_HELP, TAG_CLASSES } from "./tagClasses";
import { TagOrderInput } from "./TagOrderInput";
import { useRecordWriter, useTextFieldWrite } from "./useRecordWriter";

export const TAG_COLOR_FALLBACK = "#6366f1";
const upperCase = (value: string) => value.toUpperCase();

function useClassSize(tag: TagRecord): number {
  return useWorkspaceStore(
    (s) => (s.activePack?.tags ?? []).filter((t) => (t.class || "") === (tag.class || "")).length,
  );
}

export function TagEditor({ tag }: { tag: TagRecord }) {
  const { write, type, remove, track, error } = useRecordWriter<TagRecord>("tag", tag.id);
  const writeDescription = useTextFieldWrite<TagRecord>(type, "description");
  const classSize = useClassSize(tag);
  const color = safeColor(tag.color, "");
  const name = typeof tag.name === "string" ? tag.name : "";
  const tagClass = typeof tag.class === "string" ? tag.class : "";
  return (
    <NamedRecordFrame
      record={tag}
      write={write}
      remove={remove}
      error={error}
      colorFallback={TAG_COLOR_FALLBACK}
      namePlaceholder="HIGH CONSENSUS (LATIN)"
      nameTransform={upperCase}
      nameClassName="record-name record-name-caps"
      besideId={
        <TagOrderInput
          value={typeof tag.order === "number" ? tag.order : 0}
          maxOrder={Math.max(0, classSize - 1)}
          onChange={(order) => track(reorderTagInClass(tag, order))}
        />
      }
      lowConsensusLabel="Low Consensus Name (English)"
      lowConsensusHelp="The casual/common English name. High Consensus (above) is the formal Latin name."
    >
      <Field label="Class" help={TAG_CLASS_HELP}>
        <select aria-label="Class" value={tagClass} onChange={(event) => write({ class: event.target.value })}>
          <option value="">Select class...</option>
          {TAG_CLASSES.map((c) => (
            <option key={c} value={c}>
              {c}
            </option>
          ))}
        </select>
      </Field>
      <Field label="Rules & Flavour">
        <RulesTextEditor
          value={tag.description}
          minHeight="200px"
          placeholder="What does this tag mean? How does it affect Gambits/Modules/Loculi that have it? Any special rules or interactions?"
          onChange={writeDescription}
        />
      </Field>
      <PreviewBox>
        <span className="tag-badge" style={{ background: color || "var(--saphel-accent)" }}>
          {(name || "TAG").toUpperCase()}
        </span>
        <LowConsensus value={tag.lowConsensus} />
        {tagClass ? <span className="editor-small-box">{tagClass}</span> : null}
      </PreviewBox>
    </NamedRecordFrame>
  );
}
