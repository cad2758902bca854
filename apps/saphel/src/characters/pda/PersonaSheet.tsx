// The character sheet of the active persona: identity, SPARKLE (spent in
// spend mode), unspent points, skills, equipment, token and backstory.
// Edits stay on the sheet until Save writes the persona's file.
import { memo, useState, type ReactNode } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import type { ExportOutcome } from "../persona/personaExport";
import { personaDisplayName, type PersonaRecord } from "../persona/personaRecord";
import { complexityLeft } from "../rules/creationSystem";
import { raceLabel } from "../rules/heritages";
import { usePersonaStore } from "../store/usePersonaStore";
import { MeepleSection } from "./MeepleSection";
import { SparkleEditor } from "./SparkleEditor";

const store = usePersonaStore.getState;

function Section({ id, icon, title, children }: { id: string; icon: string; title: string; children: ReactNode }) {
  return (
    <section className="saphel-sheet-section" data-sheet-section={id}>
      <h3>
        <Glyph name={icon} /> {title}
      </h3>
      {children}
    </section>
  );
}

function SheetHeader({ persona }: { persona: PersonaRecord }) {
  const unsaved = usePersonaStore((s) => s.hasUnsavedChanges);
  const exportError = usePersonaStore((s) => s.exportError);
  const [exported, setExported] = useState<ExportOutcome | null>(null);
  const exportFile = async () => {
    setExported(null);
    setExported(await store().exportPersona());
  };
  return (
    <div className="saphel-sheet-header">
      <span className="saphel-persona-portrait">
        {persona.portrait ? <img src={persona.portrait} alt="" /> : <Glyph name="persona" size={2} />}
      </span>
      <div className="saphel-sheet-title">
        <h2 data-sheet-name="">{personaDisplayName(persona.name)}</h2>
        <div className="saphel-muted">{raceLabel(persona.race)}</div>
        {persona.creation.type === "complexity-buy" && (
          <div style={{ color: "var(--saphel-cyan)" }} data-sheet-complexity="">
            ⚖️ Complexity: {complexityLeft(persona.creation)} / {persona.creation.budget} remaining
          </div>
        )}
      </div>
      <div className="saphel-sheet-actions">
        {unsaved && (
          <span className="saphel-sheet-unsaved" data-sheet-unsaved="">
            ● Unsaved changes
          </span>
        )}
        <button type="button" title="Export .per file" onClick={() => void exportFile()}>
          <Glyph name="arrow-right" /> Export
        </button>
        <button type="button" className="is-primary" disabled={!unsaved} onClick={() => void store().savePersona()}>
          <Glyph name="save" /> Save
        </button>
        <button type="button" onClick={() => store().closePersona()}>
          <Glyph name="close" /> Close
        </button>
      </div>
      {exportError && (
        <div className="saphel-sheet-note is-error" role="alert">
          Export failed: {exportError}
        </div>
      )}
      {exported?.status === "saved" && <div className="saphel-sheet-note">Exported to {exported.path}</div>}
    </div>
  );
}

// Drawn again only when the SPARKLE or its points change, not on every key typed elsewhere on the sheet.
const SparkleSection = memo(function SparkleSection({
  sparkle,
  points,
}: {
  sparkle: PersonaRecord["sparkle"];
  points: number;
}) {
  const [spending, setSpending] = useState(false);
  return (
    <Section id="sparkle" icon="accrve" title="SPARKLE">
      {points > 0 && !spending && (
        <button type="button" onClick={() => setSpending(true)}>
          + Spend Points ({points})
        </button>
      )}
      {spending && (
        <button type="button" onClick={() => setSpending(false)}>
          Done
        </button>
      )}
      <SparkleEditor
        sparkle={sparkle}
        onChange={(next) => store().setSparkle(next)}
        availablePoints={points}
        onPointsChange={(left) => store().setSparklePoints(left)}
        readOnly={!spending}
      />
    </Section>
  );
});

const POINT_TILES = [
  ["abilityPoints", "Ability Points", "Train abilities"],
  ["skillPoints", "Skill Points", "Level up skills"],
  ["sparklePoints", "Sparkle Points", "Improve attributes"],
] as const;

function SheetBody({ persona }: { persona: PersonaRecord }) {
  const skills = Object.entries(persona.skills);
  const { equipped, inventory } = persona.equipment;
  return (
    <div className="saphel-sheet-body">
      <Section id="identity" icon="scroll" title="Identity">
        <label className="saphel-field">
          Nomen
          <input
            name="nomen"
            value={persona.name.nomen}
            onChange={(event) => store().updateName({ ...persona.name, nomen: event.target.value })}
          />
        </label>
        <label className="saphel-field">
          Cognomen
          <input
            name="cognomen"
            placeholder="Optional title"
            value={persona.name.cognomen ?? ""}
            onChange={(event) => store().updateName({ nomen: persona.name.nomen, cognomen: event.target.value })}
          />
        </label>
      </Section>
      <SparkleSection sparkle={persona.sparkle} points={persona.points.sparklePoints} />
      <Section id="points" icon="target" title="Unspent Points">
        <div className="saphel-point-tiles">
          {POINT_TILES.map(([key, label, hint]) => (
            <div key={key} className="saphel-point-tile" data-point-tile={key}>
              <b>{persona.points[key]}</b>
              <span>{label}</span>
              <span className="saphel-muted">{hint}</span>
            </div>
          ))}
        </div>
      </Section>
      <Section id="skills" icon="target" title="Skills (Artēs)">
        {skills.length === 0 ? (
          <div className="saphel-muted">No skills invested yet</div>
        ) : (
          skills.map(([name, skill]) => (
            <div key={name} className="saphel-sheet-line">
              <span>{name}</span>
              <span>Lv. {skill.level}</span>
            </div>
          ))
        )}
      </Section>
      <Section id="equipment" icon="sword" title="Equipment">
        <div className="saphel-field-label">Equipped</div>
        {equipped.length === 0 ? (
          <div className="saphel-muted">No equipment</div>
        ) : (
          equipped.map((item, i) => (
            <div key={i} className="saphel-sheet-card">
              <div>{item.loculusId}</div>
              {item.installedModules && item.installedModules.length > 0 && (
                <div className="saphel-muted">Modules: {item.installedModules.map((m) => m.moduleId).join(", ")}</div>
              )}
            </div>
          ))
        )}
        <div className="saphel-field-label">Inventory</div>
        {inventory.length === 0 ? (
          <div className="saphel-muted">Empty</div>
        ) : (
          inventory.map((entry, i) => (
            <div key={i} className="saphel-sheet-card">
              {entry}
            </div>
          ))
        )}
      </Section>
      <MeepleSection />
      <Section id="backstory" icon="scroll" title="Backstory">
        <textarea
          rows={6}
          placeholder="Write your character's backstory..."
          value={persona.backstory ?? ""}
          onChange={(event) => store().updateBackstory(event.target.value)}
        />
      </Section>
    </div>
  );
}

export function PersonaSheet() {
  const persona = usePersonaStore((s) => s.activePersona);
  if (!persona) return <div className="saphel-pda-empty">No persona loaded</div>;
  return (
    // A sheet of another persona starts afresh (spend mode off).
    <div className="saphel-sheet" data-persona-sheet={persona.id} key={persona.id}>
      <SheetHeader persona={persona} />
      <SheetBody persona={persona} />
    </div>
  );
}
