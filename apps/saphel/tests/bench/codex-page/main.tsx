// The page of the CODEX benchmark: the archive reader and the item list of
// the app, measured inside Chromium. The runner calls the two functions on
// window and prints what they return.
import { unzipSync } from "fflate";
import { useState } from "react";
import { createRoot } from "react-dom/client";
import { flushSync } from "react-dom";
import {
  downloadOfficialArchive,
  fetchContentPackArchive,
  openContentPackArchive,
} from "../../../src/library/contentPackArchive";
import { CodexItemList } from "../../../src/library/codex/CodexItemList";
import { packItems, type CodexItem } from "../../../src/library/codex/codexItems";
import type { CodexFilterType } from "../../../src/library/codex/codexFilters";
import "../../../src/library/codex/codex.css";

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function archiveBench(packId: string, runs: number) {
  const bytes = await downloadOfficialArchive(packId);
  const t0 = performance.now();
  const first = await openContentPackArchive(bytes, packId);
  const cold = performance.now() - t0;
  const times: number[] = [];
  for (let run = 0; run < runs; run++) {
    const start = performance.now();
    await openContentPackArchive(bytes, packId);
    times.push(performance.now() - start);
  }
  const unzipOnly: number[] = [];
  for (let run = 0; run < runs; run++) {
    const start = performance.now();
    unzipSync(bytes);
    unzipOnly.push(performance.now() - start);
  }
  const whole: number[] = [];
  for (let run = 0; run < 3; run++) {
    const start = performance.now();
    await fetchContentPackArchive(packId);
    whole.push(performance.now() - start);
  }
  const records = Object.entries(first.pack)
    .filter(([key]) => key !== "manifest")
    .reduce((n, [, list]) => n + (list as unknown[]).length, 0);
  return {
    bytes: bytes.byteLength,
    records,
    coldMs: cold,
    medianMs: median(times),
    maxMs: Math.max(...times),
    unzipMs: median(unzipOnly),
    downloadAndReadMs: median(whole),
  };
}

function Harness({ items }: { items: CodexItem[] }) {
  const [query, setQuery] = useState("");
  const [filter, setFilter] = useState<CodexFilterType>("all");
  const [current, setCurrent] = useState<CodexItem | null>(null);
  return (
    <CodexItemList
      items={items}
      loading={false}
      searchQuery={query}
      onSearchChange={setQuery}
      typeFilter={filter}
      onFilterChange={setFilter}
      currentItem={current}
      onSelectItem={setCurrent}
    />
  );
}

/** Types each query's characters one at a time into the search field; times each keystroke until the list shows its result. */
async function searchBench(packId: string, queries: string[]) {
  const { pack } = await fetchContentPackArchive(packId);
  const items = packItems(pack, `official:${packId}`);
  const root = createRoot(document.getElementById("root")!);
  flushSync(() => root.render(<Harness items={items} />));
  const input = document.querySelector<HTMLInputElement>("input[type=search]")!;
  const footer = document.querySelector<HTMLElement>("[data-codex-count]")!;
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
  const expectedCount = (query: string) =>
    query.trim() === ""
      ? items.length
      : items.filter((item) =>
          [item.name, item.lowConsensus ?? "", item.description ?? ""].some((t) =>
            t.toLowerCase().includes(query.toLowerCase()),
          ),
        ).length;
  const times: number[] = [];
  const paints: number[] = [];
  for (const query of queries) {
    for (let length = 1; length <= query.length + 1; length++) {
      // The last step clears the field again, as a user starting over.
      const typed = length <= query.length ? query.slice(0, length) : "";
      const start = performance.now();
      setValue.call(input, typed);
      input.dispatchEvent(new Event("input", { bubbles: true }));
      await Promise.resolve();
      const shown = performance.now() - start;
      const want = `${expectedCount(typed)} items`;
      if (footer.textContent !== want)
        throw new Error(`after "${typed}" the list shows ${footer.textContent}, not ${want}`);
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      times.push(shown);
      paints.push(performance.now() - start);
    }
  }
  root.unmount();
  return {
    items: items.length,
    keystrokes: times.length,
    medianMs: median(times),
    maxMs: Math.max(...times),
    medianToPaintMs: median(paints),
  };
}

Object.assign(window, { archiveBench, searchBench });
document.title = "ready";
