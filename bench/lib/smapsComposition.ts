// What a process's memory is made of, from its /proc/PID/smaps: each mapping
// sorted into a kind by its name and permissions, with its PSS and the pages
// the process wrote itself (private dirty) summed per kind, in MB.
import { readFileSync } from "node:fs";

export const KINDS = ["heap", "anon", "jit", "gpu", "stack", "libs", "files", "other"] as const;
export type Kind = (typeof KINDS)[number];
export type Composition = Record<Kind, { pss: number; written: number }>;

/**
 * The kind of one mapping: "heap" is the allocator's main arena ([heap]);
 * "anon" every other anonymous mapping (the allocator's other arenas, large
 * allocations, the script engine's heap and the WebAssembly memories);
 * "jit" anonymous mappings that can run code; "gpu" graphics devices and
 * shared-memory buffers; "libs" the executable and shared libraries; "files"
 * other mapped files (fonts, caches, locale data).
 */
export function mappingKind(name: string, permissions: string): Kind {
  if (name === "[heap]") return "heap";
  if (name === "[stack]" || name.startsWith("[stack:")) return "stack";
  if (name === "" || name.startsWith("[anon")) return permissions.includes("x") ? "jit" : "anon";
  if (name.startsWith("/dev/dri") || name.startsWith("/memfd:") || name.startsWith("/dev/shm") || name.includes("drm"))
    return "gpu";
  if (name.startsWith("/")) return /\.so(\.|$)|\/bin\/|\/libexec\//.test(name) ? "libs" : "files";
  return "other";
}

/** The composition of one smaps text. */
export function composition(smaps: string): Composition {
  const out = Object.fromEntries(KINDS.map((kind) => [kind, { pss: 0, written: 0 }])) as Composition;
  let kind: Kind = "other";
  for (const line of smaps.split("\n")) {
    const header = /^[0-9a-f]+-[0-9a-f]+ (\S+) \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (header) {
      kind = mappingKind(header[2].replace(/ \(deleted\)$/, ""), header[1]);
      continue;
    }
    const field = /^(Pss|Private_Dirty):\s+(\d+) kB/.exec(line);
    if (!field) continue;
    if (field[1] === "Pss") out[kind].pss += Number(field[2]) / 1024;
    else out[kind].written += Number(field[2]) / 1024;
  }
  return out;
}

/** The composition of a running process (empty when it is gone). */
export function processComposition(pid: number): Composition {
  let text = "";
  try {
    text = readFileSync(`/proc/${pid}/smaps`, "utf8");
  } catch {
    // Gone already: every kind stays at zero.
  }
  return composition(text);
}

/** One line: each kind that holds at least 0.5 MB of PSS, as "kind pss/written". */
export function formatComposition(parts: Composition): string {
  return KINDS.filter((kind) => parts[kind].pss >= 0.5)
    .map((kind) => `${kind} ${parts[kind].pss.toFixed(1)}/${parts[kind].written.toFixed(1)}`)
    .join(", ");
}
