// The official content endpoints: the pack list and one pack's archive.
import type { OfficialPack } from "./officialPacks.ts";
import { answer, HttpError, type JsonAnswer } from "../http/io.ts";

export function listOfficial(packs: Map<string, OfficialPack>): JsonAnswer {
  return answer(200, { fragmenta: [...packs.values()].map((pack) => pack.entry) });
}

/** The pack named by the last path segment; the id is only ever compared, never used as a path. */
export function findOfficial(packs: Map<string, OfficialPack>, encodedId: string): OfficialPack {
  let id: string;
  try {
    id = decodeURIComponent(encodedId);
  } catch {
    throw new HttpError(400, "Malformed pack id");
  }
  const pack = packs.get(id);
  if (pack === undefined) throw new HttpError(404, `No official pack ${id}`);
  return pack;
}
