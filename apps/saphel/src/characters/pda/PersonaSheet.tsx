// The character sheet of the active persona: identity, SPARKLE (spent in
// spend mode), unspent points, skills, equipment, token and backstory.
// Edits stay on the sheet until Save writes the persona's file.
import { memo, useState, type ReactNode } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { useHeldText } from "../../frame/typing/useHeldText";
import type { ExportOutcome } from "../persona/personaExport";
import { personaDisplayName, type PersonaRecord } from "../persona/personaRecord";
import { complexityLeft } from "../rules/creationSystem";
import { raceLabel } from "../rules/heritages";
import { usePersonaStore } from "../store/usePersonaStore";
import { firstEntries, tooLongToEdit } from "./longContent";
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

// The header's parts are drawn again only when what each shows changes: a
// key typed into the name draws the name alone.
const SheetPortrait = memo(function SheetPortrait({ portrait }: { portrait: string | undefined }) {
  return (
    <span className="saphel-persona-portrait">
      {portrait ? <img src={portrait} alt="" /> : <Glyph name="persona" size={2} />}
    </span>
  );
});

const SheetName = memo(function SheetName({ name }: { name: PersonaRecord["name"] }) {
  return <h2 data-sheet-name="">{personaDisplayName(name)}</h2>;
});

const SheetLineage = memo(function SheetLineage({
  race,
  creation,
}: {
  race: PersonaRecord["race"];
  creation: PersonaRecord["creation"];
}) {
  return (
    <>
      <div className="saphel-muted">{raceLabel(race)}</div>
      {creation.type === "complexity-buy" && (
        <div style={{ color: "var(--saphel-cyan)" }} data-sheet-complexity="">
          <Glyph name="balance" /> Complexity: {complexityLeft(creation)} / {creation.budget} remaining
        </div>
      )}
    </>
  );
});

const SheetActions = memo(function SheetActions() {
  const unsaved = usePersonaStore((s) => s.hasUnsavedChanges);
  const exportError = usePersonaStore((s) => s.exportError);
  const [exported, setExported] = useState<ExportOutcome | null>(null);
  const exportFile = async () => {
    setExported(null);
    setExported(await store().exportPersona());
  };
  return (
    <>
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
        <button type="button" onClick={() => void store().closePersona()}>
          <Glyph name="close" /> Close
        </button>
      </div>
      {exportError && (
        <div className="saphel-sheet-note is-error" role="alert">
          Export failed: {exportError}
        </div>
      )}
      {exported?.status === "saved" && <div className="saphel-sheet-note">Exported to {exported.path}</div>}
    </>
  );
});

function SheetHeader({ persona }: { persona: PersonaRecord }) {
  return (
    <div className="saphel-sheet-header">
      <SheetPortrait portrait={persona.portrait} />
      <div className="saphel-sheet-title">
        <SheetName name={persona.name} />
        <SheetLineage race={persona.race} creation={persona.creation} />
      </div>
      <SheetActions />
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

/** In place of a field whose text is too long to edit here: how long it is, and that it is kept. */
function TooLongNote({ field, what, text }: { field: string; what: string; text: string }) {
  return (
    <div className="saphel-sheet-note" data-sheet-too-long={field}>
      {what} holds {text.length.toLocaleString("en")} characters, too many to show and edit here; it is kept in the file
      as it is.
    </div>
  );
}

/** "… and N more" under a list drawn in part. */
function More({ count }: { count: number }) {
  return count > 0 ? <div className="saphel-muted">… and {count.toLocaleString("en")} more</div> : null;
}

const POINT_TILES = [
  ["abilityPoints", "Ability Points", "Train abilities"],
  ["skillPoints", "Skill Points", "Level up skills"],
  ["sparklePoints", "Sparkle Points", "Improve attributes"],
] as const;

/**
 * A change of the persona shown on the sheet made from what is typed into one
 * of its fields; it reaches no other persona (a field that goes as another
 * persona takes the sheet hands on its text to none).
 */
function sheetEdit(personaId: string, change: (persona: PersonaRecord, typed: string) => void) {
  return (typed: string) => {
    const shown = store().activePersona;
    if (shown?.id === personaId) change(shown, typed);
  };
}

// Each section below is drawn again only when the part of the persona it
// shows changes. Its text fields hold what is typed until typing pauses: a
// key draws the field alone, and the header's name follows once typing
// pauses.
const IdentitySection = memo(function IdentitySection({
  personaId,
  name,
}: {
  personaId: string;
  name: PersonaRecord["name"];
}) {
  const { nomen, cognomen } = name;
  const tooLong = tooLongToEdit(nomen) || tooLongToEdit(cognomen);
  return (
    <Section id="identity" icon="scroll" title="Identity">
      {tooLong ? (
        <TooLongNote field="name" what="The name" text={`${nomen}${cognomen ?? ""}`} />
      ) : (
        <NameFields personaId={personaId} name={name} />
      )}
    </Section>
  );
});

function NameFields({ personaId, name }: { personaId: string; name: PersonaRecord["name"] }) {
  const nomen = useHeldText(
    name.nomen,
    sheetEdit(personaId, (shown, typed) => store().updateName({ ...shown.name, nomen: typed })),
  );
  const cognomen = useHeldText(
    name.cognomen ?? "",
    sheetEdit(personaId, (shown, typed) => store().updateName({ nomen: shown.name.nomen, cognomen: typed })),
  );
  return (
    <>
      <label className="saphel-field">
        Nomen
        <input name="nomen" {...nomen} />
      </label>
      <label className="saphel-field">
        Cognomen
        <input name="cognomen" placeholder="Optional title" {...cognomen} />
      </label>
    </>
  );
}

const PointsSection = memo(function PointsSection({ points }: { points: PersonaRecord["points"] }) {
  return (
    <Section id="points" icon="target" title="Unspent Points">
      <div className="saphel-point-tiles">
        {POINT_TILES.map(([key, label, hint]) => (
          <div key={key} className="saphel-point-tile" data-point-tile={key}>
            <b>{points[key]}</b>
            <span>{label}</span>
            <span className="saphel-muted">{hint}</span>
          </div>
        ))}
      </div>
    </Section>
  );
});

const SkillsSection = memo(function SkillsSection({ skills }: { skills: PersonaRecord["skills"] }) {
  const listed = firstEntries(Object.entries(skills));
  return (
    <Section id="skills" icon="target" title="Skills (Artēs)">
      {listed.shown.length === 0 ? (
        <div className="saphel-muted">No skills invested yet</div>
      ) : (
        listed.shown.map(([name, skill]) => (
          <div key={name} className="saphel-sheet-line">
            <span>{name}</span>
            <span>Lv. {skill.level}</span>
          </div>
        ))
      )}
      <More count={listed.more} />
    </Section>
  );
});

const EquipmentSection = memo(function EquipmentSection({ equipment }: { equipment: PersonaRecord["equipment"] }) {
  const equipped = firstEntries(equipment.equipped);
  const inventory = firstEntries(equipment.inventory);
  return (
    <Section id="equipment" icon="sword" title="Equipment">
      <div className="saphel-field-label">Equipped</div>
      {equipped.shown.length === 0 ? (
        <div className="saphel-muted">No equipment</div>
      ) : (
        equipped.shown.map((item, i) => (
          <div key={i} className="saphel-sheet-card">
            <div>{item.loculusId}</div>
            {item.installedModules && item.installedModules.length > 0 && (
              <div className="saphel-muted">Modules: {item.installedModules.map((m) => m.moduleId).join(", ")}</div>
            )}
          </div>
        ))
      )}
      <More count={equipped.more} />
      <div className="saphel-field-label">Inventory</div>
      {inventory.shown.length === 0 ? (
        <div className="saphel-muted">Empty</div>
      ) : (
        inventory.shown.map((entry, i) => (
          <div key={i} className="saphel-sheet-card">
            {entry}
          </div>
        ))
      )}
      <More count={inventory.more} />
    </Section>
  );
});

const BackstorySection = memo(function BackstorySection({
  personaId,
  backstory,
}: {
  personaId: string;
  backstory: string | undefined;
}) {
  return (
    <Section id="backstory" icon="scroll" title="Backstory">
      {tooLongToEdit(backstory) ? (
        <TooLongNote field="backstory" what="The backstory" text={backstory ?? ""} />
      ) : (
        <BackstoryField personaId={personaId} backstory={backstory ?? ""} />
      )}
    </Section>
  );
});

function BackstoryField({ personaId, backstory }: { personaId: string; backstory: string }) {
  const field = useHeldText(
    backstory,
    sheetEdit(personaId, (_, typed) => store().updateBackstory(typed)),
  );
  return <textarea rows={6} placeholder="Write your character's backstory..." {...field} />;
}

function SheetBody({ persona }: { persona: PersonaRecord }) {
  return (
    <div className="saphel-sheet-body">
      <IdentitySection personaId={persona.id} name={persona.name} />
      <SparkleSection sparkle={persona.sparkle} points={persona.points.sparklePoints} />
      <PointsSection points={persona.points} />
      <SkillsSection skills={persona.skills} />
      <EquipmentSection equipment={persona.equipment} />
      <MeepleSection />
      <BackstorySection personaId={persona.id} backstory={persona.backstory} />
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
