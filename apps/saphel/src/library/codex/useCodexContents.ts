// The items of the chosen packs. Whenever the pack list or the chosen set
// changes, a new load builds the cache of the chosen packs, reusing what the
// last load already holds; only the newest load applies, and a load it
// replaces stops its download. A pack that cannot be loaded is left out and
// reported, and loading again tries it again.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { readFragmentum } from "../../workspace/workspaceAccess";
import { fetchContentPackArchive } from "../contentPackArchive";
import { isOfficialDescriptor, packLabels, type CodexPackDescriptor } from "../officialPacks";
import { packItems, type CodexItem } from "./codexItems";

interface CachedPack {
  items: CodexItem[];
  /** Entries of an official archive that could not be read. */
  skipped: string[];
}

export interface PackProblem {
  path: string;
  name: string;
  /** The load failed: the pack is not listed. */
  failure?: string;
  /** The pack is listed without these entries. */
  skipped?: string[];
}

export interface CodexContents {
  /** The items of the chosen packs, in pack-list order. */
  items: CodexItem[];
  loading: boolean;
  problems: PackProblem[];
  /** Loads again: packs that failed are tried again. */
  retry(): void;
}

async function loadPack(pack: CodexPackDescriptor, signal: AbortSignal): Promise<CachedPack> {
  if (isOfficialDescriptor(pack)) {
    const { id, version } = pack.manifest;
    const { pack: content, skipped } = await fetchContentPackArchive(id, { version, signal });
    return { items: packItems(content, pack.path), skipped };
  }
  return { items: packItems(await readFragmentum(pack), pack.path), skipped: [] };
}

const describe = (failure: unknown) => (failure instanceof Error ? failure.message : String(failure));

export function useCodexContents(packs: readonly CodexPackDescriptor[], enabled: ReadonlySet<string>): CodexContents {
  const [cache, setCache] = useState<ReadonlyMap<string, CachedPack>>(() => new Map());
  const [failures, setFailures] = useState<ReadonlyMap<string, string>>(() => new Map());
  const [loading, setLoading] = useState(false);
  const [attempt, setAttempt] = useState(0);
  const cacheRef = useRef(cache);

  useEffect(() => {
    if (packs.length === 0 || enabled.size === 0) {
      setLoading(false);
      return;
    }
    const controller = new AbortController();
    let current = true;
    setLoading(true);
    void (async () => {
      const next = new Map<string, CachedPack>();
      const failed = new Map<string, string>();
      for (const pack of packs) {
        if (!enabled.has(pack.path)) continue;
        const kept = cacheRef.current.get(pack.path);
        if (kept) {
          next.set(pack.path, kept);
          continue;
        }
        try {
          const loaded = await loadPack(pack, controller.signal);
          if (!current) return;
          next.set(pack.path, loaded);
        } catch (failure) {
          if (!current) return;
          console.error(`Failed to load fragmentum ${pack.path}:`, failure);
          failed.set(pack.path, describe(failure));
        }
      }
      if (!current) return;
      cacheRef.current = next;
      setCache(next);
      setFailures(failed);
      setLoading(false);
    })();
    return () => {
      current = false;
      controller.abort();
    };
  }, [packs, enabled, attempt]);

  const items = useMemo(() => {
    const listed: CodexItem[] = [];
    for (const [path, cached] of cache) {
      if (!enabled.has(path)) continue;
      for (const item of cached.items) listed.push(item);
    }
    return listed;
  }, [cache, enabled]);

  const problems = useMemo(() => {
    const out: PackProblem[] = [];
    for (const pack of packs) {
      if (!enabled.has(pack.path)) continue;
      const failure = failures.get(pack.path);
      const skipped = cache.get(pack.path)?.skipped ?? [];
      if (failure !== undefined) out.push({ path: pack.path, name: packLabels(pack).name, failure });
      else if (skipped.length > 0) out.push({ path: pack.path, name: packLabels(pack).name, skipped });
    }
    return out;
  }, [packs, enabled, failures, cache]);

  const retry = useCallback(() => setAttempt((n) => n + 1), []);
  return { items, loading, problems, retry };
}
