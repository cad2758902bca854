// The combined solids of placed props, kept by the prop's primitives: a map
// that holds many copies of one prop asks for its solid once, and each copy
// gets its own copy of the geometry. Distinct props are built side by side by
// the page's pool of mesh workers, each placed as it comes.
import type { BufferGeometry } from "three";
import { type FabricaPrimitive, generateCSGGeometry, getCSGWorkerPool, type MeshRequester } from "../../props";

/** Distinct props whose solids are kept. */
const KEPT = 32;

const solids = new Map<string, Promise<BufferGeometry | null>>();

function forget(key: string): void {
  const kept = solids.get(key);
  solids.delete(key);
  void kept?.then(
    (geometry) => geometry?.dispose(),
    () => undefined,
  );
}

/** A fresh copy of the solid of these primitives (null when they make none); the caller owns it. */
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
  } else {
    solid = generateCSGGeometry(primitives, { resolution: "medium", worker: workers });
    solids.set(key, solid);
    // A failure is not kept: the next placement tries again.
    solid.catch(() => {
      if (solids.get(key) === solid) solids.delete(key);
    });
    while (solids.size > KEPT) forget(solids.keys().next().value as string);
  }
  const geometry = await solid;
  return geometry ? geometry.clone() : null;
}

/** Drops every kept solid (tests and benchmarks). */
export function clearSolidCache(): void {
  for (const key of [...solids.keys()]) forget(key);
}
