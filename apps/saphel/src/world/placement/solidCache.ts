// The combined solids of placed props, kept by the prop's primitives: a map
// that holds many copies of one prop asks for its solid once; the first copy
// shows the built geometry itself and each later copy gets a copy of it (so a
// map of distinct props copies nothing). Distinct props are built side by side
// by the page's pool of mesh workers, each placed as it comes.
import type { BufferGeometry } from "three";
import { type FabricaPrimitive, generateCSGGeometry, getCSGWorkerPool, type MeshRequester } from "../../props";

/** Distinct props whose solids are kept. */
const KEPT = 32;

/**
 * Each kept solid is the one its first prop shows (the cache never draws it,
 * so dropping it from here releases nothing of that prop's); later copies
 * are copied from it.
 */
const solids = new Map<string, Promise<BufferGeometry | null>>();

/** A solid of these primitives (null when they make none) that the caller owns: the first asker's is the built one itself. */
export async function fabricaSolid(
  primitives: readonly FabricaPrimitive[],
  workers: MeshRequester = getCSGWorkerPool(),
): Promise<BufferGeometry | null> {
  const key = JSON.stringify(primitives);
  let solid = solids.get(key);
  if (solid) {
    // Most recently used last, so the oldest is dropped first.
    solids.delete(key);
    solids.set(key, solid);
    const geometry = await solid;
    return geometry ? geometry.clone() : null;
  }
  solid = generateCSGGeometry(primitives, { resolution: "medium", worker: workers });
  solids.set(key, solid);
  // A failure is not kept: the next placement tries again.
  solid.catch(() => {
    if (solids.get(key) === solid) solids.delete(key);
  });
  while (solids.size > KEPT) solids.delete(solids.keys().next().value as string);
  return solid;
}

/** Forgets every kept solid (tests and benchmarks). */
export function clearSolidCache(): void {
  solids.clear();
}
