// The shape of the PDA's store, gathered from its slices.
import type { CreationSystem } from "../rules/creationSystem";
import type { PersonaSparkle, SparkleId } from "../rules/sparkle";
import type { ExportOutcome } from "../persona/personaExport";
import type { PersonaEquipment, PersonaName, PersonaRecord } from "../persona/personaRecord";
import type { CohorsController, CohorsRecord } from "../scene/cohorsRecord";
import type { CohortesContent } from "../scene/cohortesFile";
import type { PersonaSceneState, PersonaStates } from "../scene/personaStateFile";
import type { SkippedFile } from "../../workspace/skippedFiles";

export type PersonaView = "list" | "create" | "sheet";
export type PdaTab = "persona" | "scaena";

/** A file the user chose to import: a File, or anything that reads the same way. */
export interface PersonaFileSource {
  readonly size: number;
  text(): Promise<string>;
}

export interface ViewSlice {
  view: PersonaView;
  activeTab: PdaTab;
  creationStep: number;
  setView(view: PersonaView): void;
  setActiveTab(tab: PdaTab): void;
  setCreationStep(step: number): void;
  nextCreationStep(): void;
  prevCreationStep(): void;
}

export interface PersonaeSlice {
  personae: PersonaRecord[];
  /** Persona files the last listing could not read, each with the reason; the list shows them. */
  skippedPersonae: SkippedFile[];
  isLoading: boolean;
  error: string | null;
  activePersona: PersonaRecord | null;
  hasUnsavedChanges: boolean;
  playerId: string;
  /** Why the last export failed, shown on the sheet; cleared by the next export and by opening or closing. */
  exportError: string | null;
  init(): Promise<void>;
  loadPersonae(): Promise<void>;
  createPersona(
    name: PersonaName,
    race: string,
    creation: CreationSystem,
    sparkle?: PersonaSparkle,
  ): Promise<PersonaRecord>;
  /** Shows a persona's sheet; false when it was not shown (the user kept unsaved edits, or the read failed). */
  openPersona(id: string): Promise<boolean>;
  /** Writes a token into a persona's file, whether or not its sheet is open; throws when that fails. */
  deliverMeeple(personaId: string, fabricaId: string, fabricaData: string): Promise<void>;
  /** True once the sheet is written; a failure is in `error`. */
  savePersona(): Promise<boolean>;
  deletePersona(id: string): Promise<void>;
  /** Closes the sheet, after asking about unsaved edits; false when the user kept it. */
  closePersona(): Promise<boolean>;
  importPersona(file: PersonaFileSource): Promise<void>;
  exportPersona(): Promise<ExportOutcome | null>;
}

export interface EditsSlice {
  updateName(name: PersonaName): void;
  updateRace(race: string): void;
  updateSparkle(attribute: SparkleId, value: number, subId?: string): void;
  setSparkle(sparkle: PersonaSparkle): void;
  setSparklePoints(points: number): void;
  updateEquipment(equipment: PersonaEquipment): void;
  updateCreation(creation: CreationSystem): void;
  updateBackstory(backstory: string): void;
  updateNotes(notes: string): void;
  setMeeple(fabricaId: string, fabricaData: string): void;
  clearMeeple(): void;
}

export interface SceneFilesSlice {
  cohortesLoaded: boolean;
  loadedPersonaStates: PersonaStates;
  personaStatesLoaded: boolean;
  /** Why the campaign's party file could not be read or written, or null. */
  cohortesFileError: string | null;
  /** Why the campaign's scene-state file could not be read or written, or null. */
  personaStateFileError: string | null;
  loadCohortes(workspacePath: string, campaignPath: string): Promise<void>;
  /** What the campaign's party file would hold now; null unless the store holds a readable copy of that campaign's. */
  takeCohortes(workspacePath: string, campaignPath: string): CohortesContent | null;
  /** Writes the campaign's party file with `taken` (by default what it would hold now); throws when the write fails. */
  saveCohortes(workspacePath: string, campaignPath: string, taken?: CohortesContent | null): Promise<void>;
  clearCohortes(): void;
  loadPersonaStates(workspacePath: string, campaignPath: string): Promise<void>;
  /** What the campaign's scene-state file would hold now; null unless both its files are read from that campaign. */
  takePersonaStates(workspacePath: string, campaignPath: string): PersonaStates | null;
  /** Writes the campaign's scene-state file with `taken` (by default what it would hold now); throws when it fails. */
  savePersonaStates(workspacePath: string, campaignPath: string, taken?: PersonaStates | null): Promise<void>;
  clearPersonaStates(): void;
}

export interface CohortesSlice {
  cohortes: CohorsRecord[];
  activeCohorsId: string | null;
  scenePersonaIds: string[];
  createCohors(name: string, controller: CohorsController, color?: string, icon?: string): string;
  updateCohors(id: string, fields: Partial<CohorsRecord>): void;
  deleteCohors(id: string): void;
  selectCohors(id: string | null): void;
  addToCohors(cohorsId: string, personaId: string): void;
  removeFromCohors(cohorsId: string, personaId: string): void;
  moveToCohors(personaId: string, fromId: string | null, toId: string | null): void;
  reorderInCohors(cohorsId: string, personaId: string, index: number): void;
  addToScene(personaId: string): void;
  removeFromScene(personaId: string): void;
}

export interface MomentumSlice {
  setMtm(personaId: string, value: number): void;
  accrvePersona(personaId: string): void;
  accrveCohors(cohorsId: string): void;
  accrveAll(): void;
  adjustMomentvm(personaId: string, delta: number): void;
  setMomentvm(personaId: string, value: number): void;
  resetMomentvm(personaId: string): void;
  resetCohortsMomentvm(cohorsId: string): void;
  resetAllMomentvm(): void;
}

export interface QueriesSlice {
  getPersona(id: string): PersonaRecord | undefined;
  getPersonaCohors(personaId: string): CohorsRecord | undefined;
  getReadyPersonae(): PersonaRecord[];
  getCohorsMembers(cohorsId: string): PersonaRecord[];
  getLoneOperatives(): PersonaRecord[];
  getAvailablePersonae(): PersonaRecord[];
}

export type PersonaState = ViewSlice &
  PersonaeSlice &
  EditsSlice &
  SceneFilesSlice &
  CohortesSlice &
  MomentumSlice &
  QueriesSlice;

export type SetPersonaState = (
  partial: Partial<PersonaState> | ((state: PersonaState) => Partial<PersonaState>),
) => void;
export type GetPersonaState = () => PersonaState;

export type { PersonaSceneState };
