// A small campaign record for tests of the views that show one.
import type { FabulaRecord } from "../fabulaRecord";

export function sampleFabula(name: string, ownerId = "u7"): FabulaRecord {
  const slug = name.toLowerCase();
  return {
    id: `${ownerId}:${slug}`,
    name,
    ownerId,
    fragmenta: [],
    members: [],
    createdAt: "2026-01-01T00:00:00.000Z",
    path: `fabulae/${slug}`,
  };
}
