// The campaign and connection half of the app store: the campaigns of the
// workspace, the chosen one, and the live session as the page shows it.
import { errorText } from "../../workspace/errorText";
import type { SkippedFile } from "../../workspace/skippedFiles";
import { DISCONNECTED, type ConnectionState } from "./connectionState";
import type { FabulaFileAccess } from "./fabulaFileAccess";
import {
  FABULAE_FOLDER,
  buildFabulaRecord,
  fabulaFileStem,
  hasSafeFabulaLocation,
  isFabulaRecord,
  isSafeFabulaStem,
  slugifyFabulaName,
  type FabulaOwner,
  type FabulaRecord,
} from "./fabulaRecord";

export const ACTIVE_FABULA_KEY = "saphel:activeFabulaId";

export const NOT_A_CAMPAIGN =
  "it is not a campaign record (an id, name, owner, pack list, member list and a folder inside fabulae are needed)";

export interface FabulaFields {
  fabulae: FabulaRecord[];
  fabulaeLoaded: boolean;
  /** Campaign files of the workspace that could not be read at the last load, with the reason. */
  skippedFabulae: SkippedFile[];
  activeFabula: FabulaRecord | null;
  connection: ConnectionState;
}

export interface FabulaActions {
  loadFabulae(): Promise<void>;
  setActiveFabula(fabula: FabulaRecord | null): void;
  addFabula(fabula: FabulaRecord): Promise<void>;
  updateFabula(id: string, fields: Partial<FabulaRecord>): Promise<void>;
  removeFabula(id: string): Promise<void>;
  createFabula(name: string, description?: string): Promise<FabulaRecord>;
  hostFabula(fabula: FabulaRecord, clavisZoraz: string): void;
  joinFabula(fabula: FabulaRecord, hostId: string): void;
  disconnect(): void;
}

export type FabulaSlice = FabulaFields & FabulaActions;

export interface FabulaContext {
  files: FabulaFileAccess;
  /** The settings' workspace root at the moment of the call. */
  workspacePath(): string | null;
  /** The signed-in user, if any. */
  owner(): FabulaOwner | null;
}

/**
 * Why a campaign name cannot be used, or null when it can. A campaign file
 * that exists but could not be read takes its name too: a new campaign must
 * never be written over it.
 */
export function fabulaNameProblem(
  name: string,
  owner: FabulaOwner | null,
  existing: readonly FabulaRecord[],
  unread: readonly SkippedFile[] = [],
): string | null {
  const slug = slugifyFabulaName(name);
  if (slug === "") return "A campaign name needs at least one letter a-z or digit";
  const taken = existing.some((f) => fabulaFileStem(f.id) === slug);
  if (taken) return `A campaign whose name gives "${slug}" already exists; choose another name`;
  const unreadable = unread.find((s) => s.file === `${FABULAE_FOLDER}/${slug}.json`);
  if (unreadable)
    return `The campaign file ${unreadable.file} exists but could not be read (${unreadable.reason}); choose another name`;
  if (owner && owner.id.includes(":")) return "The signed-in user's id cannot name a campaign";
  return null;
}

/** A campaign change that did not reach the disk; the list still shows what is on disk. */
export class FabulaWriteError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "FabulaWriteError";
  }
}

function outsideFabulae(id: string): FabulaWriteError {
  return new FabulaWriteError(`The campaign id "${id}" does not name a file inside fabulae`);
}

type Set = (partial: Partial<FabulaSlice> | ((s: FabulaSlice) => Partial<FabulaSlice>)) => void;
type Get = () => FabulaSlice;

function readActiveId(): string | null {
  try {
    return localStorage.getItem(ACTIVE_FABULA_KEY);
  } catch {
    return null;
  }
}

export function createFabulaSlice(set: Set, get: Get, ctx: FabulaContext): FabulaSlice {
  // Every change is written first and shown only once the write succeeded; a
  // failure is logged and reaches the caller, which tells the user.
  async function save(fabula: FabulaRecord): Promise<void> {
    const root = ctx.workspacePath();
    if (!root) return;
    try {
      if (!hasSafeFabulaLocation(fabula)) throw outsideFabulae(fabula.id);
      await ctx.files.saveFabulaFile(root, fabula);
    } catch (failure) {
      console.error("Failed to save fabula:", errorText(failure));
      throw new FabulaWriteError(`The campaign could not be saved: ${errorText(failure)}`);
    }
  }

  async function erase(id: string): Promise<void> {
    const root = ctx.workspacePath();
    if (!root) return;
    try {
      if (!isSafeFabulaStem(fabulaFileStem(id))) throw outsideFabulae(id);
      await ctx.files.deleteFabulaFile(root, id);
    } catch (failure) {
      console.error("Failed to delete fabula:", errorText(failure));
      throw new FabulaWriteError(`The campaign could not be deleted: ${errorText(failure)}`);
    }
  }

  return {
    fabulae: [],
    fabulaeLoaded: false,
    skippedFabulae: [],
    activeFabula: null,
    connection: DISCONNECTED,

    async loadFabulae() {
      const root = ctx.workspacePath();
      if (!root) return;
      try {
        const loaded = await ctx.files.loadFabulaFiles(root);
        const fabulae: FabulaRecord[] = [];
        const skippedFabulae = [...loaded.skipped];
        for (const { file, fabula } of loaded.items) {
          if (isFabulaRecord(fabula) && hasSafeFabulaLocation(fabula)) {
            fabulae.push(fabula);
          } else {
            console.warn(`[AppStore] Skipped ${file}: it is not a campaign inside fabulae`);
            skippedFabulae.push({ file, reason: NOT_A_CAMPAIGN });
          }
        }
        set({ fabulae, fabulaeLoaded: true, skippedFabulae });
        const activeId = readActiveId();
        const active = activeId === null ? undefined : fabulae.find((f) => f.id === activeId);
        if (active) {
          set({ activeFabula: active });
          console.log("[AppStore] Restored active fabula:", active.name);
        }
      } catch (failure) {
        console.error("Failed to load fabulae:", errorText(failure));
      }
    },

    setActiveFabula(fabula) {
      set({ activeFabula: fabula });
      try {
        if (fabula) localStorage.setItem(ACTIVE_FABULA_KEY, fabula.id);
        else localStorage.removeItem(ACTIVE_FABULA_KEY);
      } catch (failure) {
        console.error("[AppStore] Could not keep the active campaign:", errorText(failure));
      }
    },

    async addFabula(fabula) {
      await save(fabula);
      set((s) => ({ fabulae: [...s.fabulae, fabula] }));
    },

    async updateFabula(id, fields) {
      const current = get().fabulae.find((f) => f.id === id);
      if (!current) return;
      const next: FabulaRecord = { ...current, ...fields };
      await save(next);
      set((s) => {
        const connection: ConnectionState =
          s.connection.status !== "disconnected" && s.connection.fabula.id === id
            ? { ...s.connection, fabula: next }
            : s.connection;
        return {
          fabulae: s.fabulae.map((f) => (f.id === id ? next : f)),
          activeFabula: s.activeFabula?.id === id ? next : s.activeFabula,
          connection,
        };
      });
    },

    async removeFabula(id) {
      await erase(id);
      set((s) => ({
        fabulae: s.fabulae.filter((f) => f.id !== id),
        activeFabula: s.activeFabula?.id === id ? null : s.activeFabula,
      }));
    },

    async createFabula(name, description) {
      const owner = ctx.owner();
      const problem = fabulaNameProblem(name, owner, get().fabulae, get().skippedFabulae);
      if (problem) throw new Error(problem);
      const record = buildFabulaRecord(name, description, owner);
      await get().addFabula(record);
      return record;
    },

    hostFabula: (fabula, clavisZoraz) => set({ connection: { status: "hosting", fabula, clavisZoraz } }),
    joinFabula: (fabula, hostId) => set({ connection: { status: "joined", fabula, hostId } }),
    disconnect: () => set({ connection: DISCONNECTED }),
  };
}
