// The editor of a vivorum: names, category, playability, description, lore,
// and its gambits, virtutes, natural equipment and installed modules.
import type { LoculusRecord, VivorumRecord } from "../../workspace/records";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { Glyph } from "../../frame/icons/Glyph";
import { safeColor } from "../controls/colorCode";
import { IdListPicker } from "../controls/IdListPicker";
import { renderRulesText } from "../rules/renderRulesText";
import { RulesTextEditor } from "../rules/RulesTextEditor";
import { useTermLookup } from "../rules/useEditorTermLookup";
import { Field, LowConsensus, PreviewBox } from "./EditorFrame";
import { NamedRecordFrame } from "./NamedRecordFrame";
import { rebaseIdList } from "./listEdits";
import { useRecordWriter, useTextFieldWrite } from "./useRecordWriter";
import { VIVORUM_CATEGORIES } from "./vivorumCategories";

export const VIVORUM_COLOR_FALLBACK = "#10b981";
const NO_LOCULI: LoculusRecord[] = [];
const text = (value: unknown): string => (typeof value === "string" ? value : "");
const ids = (value: unknown): string[] | undefined => (Array.isArray(value) ? (value as string[]) : undefined);

export function VivorumEditor({ vivorum }: { vivorum: VivorumRecord }) {
  const { write, type, remove, error } = useRecordWriter<VivorumRecord>("vivorum", vivorum.id);
  const writeDescription = useTextFieldWrite<VivorumRecord>(type, "description");
  const writeLore = useTextFieldWrite<VivorumRecord>(type, "lore");
  const allGambits = useWorkspaceStore((s) => s.allGambits);
  const allVirtutes = useWorkspaceStore((s) => s.allVirtutes);
  const allModules = useWorkspaceStore((s) => s.allModules);
  const loculi = useWorkspaceStore((s) => s.activePack?.loculi ?? NO_LOCULI);
  const lookup = useTermLookup();
  const color = safeColor(vivorum.color, "");
  const name = text(vivorum.name);
  const category = text(vivorum.category);
  const equipment = vivorum.equipment ?? {};

  const writeList = (field: "gambits" | "virtutes", next: string[]) =>
    write((stored) => ({ [field]: rebaseIdList(ids(vivorum[field]), next, ids(stored[field])) }));
  // An equipment change keeps the other equipment list as stored.
  const writeEquipment = (field: "loculi" | "modules", next: string[]) =>
    write((stored) => ({
      equipment: {
        ...stored.equipment,
        [field]: rebaseIdList(ids(equipment[field]), next, ids(stored.equipment?.[field])),
      },
    }));

  return (
    <NamedRecordFrame
      record={vivorum}
      write={write}
      remove={remove}
      error={error}
      colorFallback={VIVORUM_COLOR_FALLBACK}
      namePlaceholder="Name (High Consensus)"
    >
      <div className="editor-columns">
        <Field label="Category">
          <select aria-label="Category" value={category} onChange={(event) => write({ category: event.target.value })}>
            {VIVORUM_CATEGORIES.map((c) => (
              <option key={c.value} value={c.value}>
                {c.label} — {c.desc}
              </option>
            ))}
          </select>
        </Field>
        <Field label="Playable?">
          <label className="editor-checkbox">
            <input
              type="checkbox"
              checked={vivorum.playable === true}
              onChange={(event) => write({ playable: event.target.checked })}
            />
            Available as player race
          </label>
        </Field>
      </div>
      <Field label="Description">
        <RulesTextEditor
          value={vivorum.description}
          minHeight="80px"
          placeholder="Brief description..."
          onChange={writeDescription}
        />
      </Field>
      <Field label="Lore">
        <RulesTextEditor
          value={vivorum.lore}
          minHeight="200px"
          placeholder="Extended lore, history, culture, biology... Use @mentions to link terms."
          onChange={writeLore}
        />
      </Field>
      {[
        {
          label: "Gambits",
          items: allGambits,
          ids: vivorum.gambits,
          set: (next: string[]) => writeList("gambits", next),
          empty: "No gambits assigned",
        },
        {
          label: "Virtūtēs",
          items: allVirtutes,
          ids: vivorum.virtutes,
          set: (next: string[]) => writeList("virtutes", next),
          empty: "No virtūtēs assigned",
        },
        {
          label: "Natural Equipment (Loculi)",
          items: loculi,
          ids: equipment.loculi,
          set: (next: string[]) => writeEquipment("loculi", next),
          empty: "No natural equipment",
        },
        {
          label: "Installed Modules",
          items: allModules,
          ids: equipment.modules,
          set: (next: string[]) => writeEquipment("modules", next),
          empty: "No modules installed",
        },
      ].map((list) => (
        <IdListPicker
          key={list.label}
          label={list.label}
          items={list.items}
          selected={ids(list.ids)}
          onChange={list.set}
          emptyText={list.empty}
        />
      ))}
      <PreviewBox>
        <div className="editor-preview-row-start">
          <Glyph name="wolf" />
          <span className="editor-preview-name" style={color ? { color } : undefined}>
            {name || "Unnamed"}
          </span>
          <LowConsensus value={vivorum.lowConsensus} />
          {category ? (
            <span className="editor-small-box">{category.charAt(0).toUpperCase() + category.slice(1)}</span>
          ) : null}
          {vivorum.playable ? <span className="playable-badge">Playable</span> : null}
        </div>
        <div className="editor-preview-text">{renderRulesText(vivorum.description, lookup)}</div>
        {vivorum.lore ? (
          <div className="editor-preview-text">
            <div className="editor-muted">Lore:</div>
            {renderRulesText(vivorum.lore, lookup)}
          </div>
        ) : null}
      </PreviewBox>
    </NamedRecordFrame>
  );
}
