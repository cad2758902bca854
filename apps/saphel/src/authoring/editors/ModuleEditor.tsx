// The editor of a module: names, complexity, description, tags, the virtutes
// and gambits it grants, and a preview with the granted names.
import { formulaText, type ModuleRecord, type TagReference } from "../../workspace/records";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { BlurCommitInput } from "../controls/BlurCommitInput";
import { safeColor } from "../controls/colorCode";
import { IdMultiSelect } from "../controls/IdMultiSelect";
import { TagReferencePicker } from "../controls/TagReferencePicker";
import { renderRulesText } from "../rules/renderRulesText";
import { RulesTextEditor } from "../rules/RulesTextEditor";
import { useTermLookup } from "../rules/useEditorTermLookup";
import { Field, LowConsensus, NameChip, PreviewBox } from "./EditorFrame";
import { NamedRecordFrame } from "./NamedRecordFrame";
import { packTags, rebaseIdList, rebaseTagReferences } from "./listEdits";
import { useRecordWriter, useTextFieldWrite } from "./useRecordWriter";

export const MODULE_COLOR_FALLBACK = "#6366f1";
const text = (value: unknown): string => (typeof value === "string" ? value : "");

/** Names of the granted records found in the workspace, in the aggregate's order. */
function grantedNames(records: readonly { id: string; name?: unknown }[], ids: readonly string[] | undefined) {
  const chosen = new Set(ids ?? []);
  return records.filter((r) => chosen.has(r.id)).map((r) => text(r.name));
}

export function ModuleEditor({ module }: { module: ModuleRecord }) {
  const { write, type, remove, error } = useRecordWriter<ModuleRecord>("module", module.id);
  const writeDescription = useTextFieldWrite<ModuleRecord>(type, "description");
  const allVirtutes = useWorkspaceStore((s) => s.allVirtutes);
  const allGambits = useWorkspaceStore((s) => s.allGambits);
  const lookup = useTermLookup();
  const color = safeColor(module.color, "");
  const name = text(module.name);
  const virtutes = grantedNames(allVirtutes, module.grantsVirtutes);
  const gambits = grantedNames(allGambits, module.grantsGambits);
  // An emptied grants list is removed from the record.
  const writeGrants = (field: "grantsVirtutes" | "grantsGambits", next: string[]) =>
    write((stored) => {
      const list = rebaseIdList(module[field], next, stored[field]);
      return { [field]: list.length > 0 ? list : undefined };
    });
  const writeTags = (next: TagReference[]) =>
    write((stored) => ({ tags: rebaseTagReferences(module.tags, next, stored.tags, packTags()) }));
  return (
    <NamedRecordFrame
      record={module}
      write={write}
      remove={remove}
      error={error}
      colorFallback={MODULE_COLOR_FALLBACK}
      namePlaceholder="Modulus Name (High Consensus)"
    >
      <Field label="Complexitās" help="Complexity cost to install this module (can be a formula)">
        <BlurCommitInput
          className="editor-narrow"
          value={formulaText(module.complexitas)}
          placeholder="1, 2, Mag×2"
          onChange={(value) => write({ complexitas: value })}
        />
      </Field>
      <Field label="Description">
        <RulesTextEditor
          value={module.description}
          minHeight="120px"
          placeholder="What does this module do? Flavor and rules text..."
          onChange={writeDescription}
        />
      </Field>
      <Field label="Tags" help="Module classification tags. Double-click a tag to add a parameter.">
        <TagReferencePicker value={module.tags} onChange={writeTags} />
      </Field>
      <IdMultiSelect
        label="Grants Virtūtēs (Passives)"
        selected={module.grantsVirtutes}
        options={allVirtutes}
        placeholder="Search virtutes to add..."
        onChange={(ids) => writeGrants("grantsVirtutes", ids)}
      />
      <IdMultiSelect
        label="Grants Gambits (Actions)"
        selected={module.grantsGambits}
        options={allGambits}
        placeholder="Search gambits to add..."
        onChange={(ids) => writeGrants("grantsGambits", ids)}
      />
      <PreviewBox>
        <div className="editor-preview-row">
          <span>
            <NameChip name={name || "Modulus"} color={color} />
            <LowConsensus value={module.lowConsensus} />
          </span>
          <span className="editor-muted">Complexitās: {formulaText(module.complexitas) || "—"}</span>
        </div>
        <div className="editor-preview-text">{renderRulesText(module.description, lookup)}</div>
        <hr className="editor-preview-rule" />
        {virtutes.length > 0 ? <div>Virtūtēs: {virtutes.join(", ")}</div> : null}
        {gambits.length > 0 ? <div>Gambits: {gambits.join(", ")}</div> : null}
      </PreviewBox>
    </NamedRecordFrame>
  );
}
