// RERIDE's responsiveness in Chromium, on the RERIDE test page. With a pack
// held in the workspace store (no file work is measured):
//   - 5,000 tags: time from choosing the Tags kind to the list drawn, rows
//     built against rows in view, and the longest task while scrolling;
//   - one keystroke in a 20 KB rules text with 200 chips (document update,
//     conversion to text and the store's update, up to the DOM laid out);
//   - filtering 10,000 records for the "@" list: the bare "@" and a query
//     that matches nothing (a full scan).
// With a pack on real files (400 tags and that gambit) and the CPU slowed
// down 4 times, as on an older machine: the page thread's work per key, from
// a browser trace, typing a tag's name and the gambit's name (which is
// reported on every keystroke and written when typing pauses).
// Run: bench/reride.sh (TypeScript through the stand-in's tsx).
import { cpus, loadavg } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium } from "../apps/saphel/tests/e2e/harness/browser";
import { serveTestPage } from "../apps/saphel/tests/e2e/harness/testPage";
import { bareFieldCost, costHeader, costLine, inputCosts, slowCpu, traced } from "./lib/inputCost";

const appRoot = fileURLToPath(new URL("../apps/saphel/", import.meta.url));
const TAGS = 5000;
const CHIPS = 200;
const RECORDS = 10_000;
const FILE_TAGS = 400;
const NAME_KEYS = 60;

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fmt = (n: number) => n.toFixed(2);

async function main() {
  const site = await serveTestPage(join(appRoot, "tests", "e2e", "reride-page"), {
    configFile: join(appRoot, "vite.config.ts"),
  });
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    // The compiler of this script names inner functions through a helper the page lacks.
    await page.addInitScript("globalThis.__name = (f) => f;");
    await page.goto(site.url);
    await page.waitForFunction(() => document.title === "ready");

    // A pack of 5,000 tags in five classes (some unordered), one gambit whose
    // description holds 200 mentions in about 20 KB, held in the store.
    const textLength = await page.evaluate(
      ({ tags, chips }) => {
        const store = (window as any).saphelTest.workspace;
        const id = (n: number) => `00000000-0000-4000-8000-${n.toString(16).padStart(12, "0")}`;
        const classes = ["Form", "Modifier", "Element", "", "Range"];
        const allTags = Array.from({ length: tags }, (_, n) => ({
          id: id(n),
          name: `TAG ${n}`,
          lowConsensus: `Common ${n}`,
          color: "#3366cc",
          class: classes[n % classes.length],
          ...(n % 7 === 0 ? {} : { order: n }),
        }));
        const filler = "The flames spread across the field and every ally nearby takes heed. ";
        let description = "";
        for (let i = 0; i < chips; i++) description += `${filler}{{tag:${id(i * 13)}}} `;
        while (description.length < 20_000) description += filler;
        const gambit = {
          id: "ffffffff-0000-4000-8000-000000000001",
          name: "Inferno",
          addOnCost: "5",
          description,
          outcomes: { triumphus: { text: "" }, successus: { text: "" }, clades: { text: "" }, calamitas: { text: "" } },
        };
        const manifest = { id: "com.tovrin.bench", name: "Bench", version: "0.1.0", tovrinVersion: "1.0.0" };
        const empty = {
          characters: [],
          modules: [],
          loculi: [],
          skills: [],
          subSparkles: [],
          dictionary: [],
          virtutes: [],
          artes: [],
          vivora: [],
        };
        store.setState({
          workspacePath: "Bench",
          fragmenta: [{ path: "Bench", name: "Bench", manifest, source: "local" }],
          activeFragmentum: { path: "Bench", name: "Bench", manifest, source: "local" },
          activePack: { manifest, ...empty, tags: allTags, gambits: [gambit] },
          allTags,
          allGambits: [gambit],
          selectedType: "gambit",
          selectedId: null,
        });
        return description.length;
      },
      { tags: TAGS, chips: CHIPS },
    );
    await page.getByTitle("Close fragmentum").waitFor();

    // Switching kind: Gambits → Tags, timed to the frame after the list is drawn.
    const switches: number[] = [];
    for (let round = 0; round < 7; round++) {
      switches.push(
        await page.evaluate(async () => {
          const tab = (title: string) => document.querySelector(`button[title="${title}"]`) as HTMLButtonElement;
          tab("Gambits").click();
          await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
          const start = performance.now();
          tab("Tags").click();
          (document.querySelector(".record-list") as HTMLElement).getBoundingClientRect();
          await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
          return performance.now() - start;
        }),
      );
    }

    // Rows built against rows in view, and the longest task while the list
    // is scrolled with the mouse wheel from top to bottom (tasks of 50 ms or
    // more are reported by the browser; below that the longest scroll step,
    // from the wheel event to the rows drawn, is timed here).
    await page.evaluate(() => {
      const list = document.querySelector(".record-list") as HTMLElement;
      const w = window as any;
      w.benchLongTasks = [];
      w.benchSteps = [];
      new PerformanceObserver((entries) => {
        for (const entry of entries.getEntries()) w.benchLongTasks.push(entry.duration);
      }).observe({ type: "longtask", buffered: false });
      list.addEventListener("wheel", () => {
        const start = performance.now();
        requestAnimationFrame(() => w.benchSteps.push(performance.now() - start));
      });
      w.benchCounts = () => {
        const box = list.getBoundingClientRect();
        const rows = [...list.querySelectorAll(".record-list-slot")];
        const inView = rows.filter((row) => {
          const r = row.getBoundingClientRect();
          return r.bottom > box.top && r.top < box.bottom;
        });
        return { built: rows.length, inView: inView.length };
      };
    });
    const box = (await page.locator(".record-list").boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    let worst = { built: 0, inView: 0 };
    for (let step = 0; step < 400; step++) {
      await page.mouse.wheel(0, 600);
      if (step % 20 === 0) {
        await page.waitForTimeout(50);
        const c = await page.evaluate(() => (window as any).benchCounts());
        if (c.built - c.inView > worst.built - worst.inView) worst = c;
      }
    }
    await page.waitForTimeout(200);
    const scrolling = await page.evaluate(() => {
      const w = window as any;
      const list = document.querySelector(".record-list") as HTMLElement;
      return {
        longTasks: w.benchLongTasks as number[],
        longestStep: Math.max(0, ...(w.benchSteps as number[])),
        atEnd: list.scrollTop + list.clientHeight >= list.scrollHeight - 1,
      };
    });
    const longest = Math.max(0, ...scrolling.longTasks);

    // A keystroke in the gambit's description.
    await page.getByTitle("Gambits").click();
    await page.locator(".record-row", { hasText: "Inferno" }).click();
    const editable = page.locator(".editor-field", { hasText: "Description" }).locator(".ProseMirror").first();
    await editable.waitFor();
    const keystrokes = await editable.evaluate(async (dom) => {
      const editor = (dom as any).editor;
      editor.commands.focus("end");
      const times: number[] = [];
      for (let i = 0; i < 60; i++) {
        const start = performance.now();
        editor.view.dispatch(editor.view.state.tr.insertText(i % 10 === 9 ? " " : "x"));
        dom.getBoundingClientRect();
        times.push(performance.now() - start);
        await new Promise((r) => setTimeout(r, 0));
      }
      return { times, chips: dom.querySelectorAll(".term-mention").length };
    });

    // Filtering 10,000 records.
    const filtering = await page.evaluate((count) => {
      const { filterTermSuggestions } = (window as any).saphelTest;
      const records = (prefix: string, n: number) =>
        Array.from({ length: n }, (_, i) => ({
          id: `${prefix}-${i}`,
          name: `${prefix} ${i}`,
          lowConsensus: `low ${i}`,
        }));
      const share = count / 6;
      const aggregates = {
        allTags: records("tag", share),
        allDictionary: records("term", share),
        allGambits: records("gambit", share),
        allVirtutes: records("virtus", share),
        allArtes: records("ars", share),
        allModules: records("module", share),
      };
      const time = (query: string) => {
        const runs: number[] = [];
        for (let i = 0; i < 50; i++) {
          const start = performance.now();
          filterTermSuggestions(aggregates, query);
          runs.push(performance.now() - start);
        }
        return runs.sort((a, b) => a - b)[25];
      };
      return { bare: time(""), fullScan: time("zzz") };
    }, RECORDS);

    // Typing names in a pack on real files, with the CPU slowed down.
    const pack = await page.evaluate(
      async ({ tags, chips }) => {
        const id = (n: number) => `00000000-0000-4000-8000-${n.toString(16).padStart(12, "0")}`;
        const opfs = await navigator.storage.getDirectory();
        await opfs.removeEntry("Workspace", { recursive: true }).catch(() => {});
        const root = await opfs.getDirectoryHandle("Workspace", { create: true });
        const folder = await (
          await root.getDirectoryHandle("localfrag", { create: true })
        ).getDirectoryHandle("Names", {
          create: true,
        });
        const put = async (dir: FileSystemDirectoryHandle, name: string, value: unknown) => {
          const writable = await (await dir.getFileHandle(name, { create: true })).createWritable();
          await writable.write(JSON.stringify(value, null, 2));
          await writable.close();
        };
        await put(folder, "manifest.json", {
          id: "com.tovrin.names",
          name: "Names",
          version: "0.1.0",
          tovrinVersion: "1.0.0",
        });
        const tagDir = await folder.getDirectoryHandle("tags", { create: true });
        const classes = ["Form", "Modifier", "Element", "", "Range"];
        await Promise.all(
          Array.from({ length: tags }, (_, n) =>
            put(tagDir, `${id(n)}.json`, {
              id: id(n),
              name: `TAG ${n}`,
              color: "#3366cc",
              class: classes[n % 5],
              order: n,
            }),
          ),
        );
        const filler = "The flames spread across the field and every ally nearby takes heed. ";
        let description = "";
        for (let i = 0; i < chips; i++) description += `${filler}{{tag:${id(i % tags)}}} `;
        const gambit = { id: "ffffffff-0000-4000-8000-000000000002", name: "Inferno", addOnCost: "5", description };
        await put(await folder.getDirectoryHandle("gambits", { create: true }), `${gambit.id}.json`, gambit);
        return description.length;
      },
      { tags: FILE_TAGS, chips: CHIPS },
    );
    await page.reload();
    await page.waitForFunction(() => document.title === "ready");
    await page.evaluate(() => (window as any).saphelTest.workspace.getState().openWorkspace());
    await page.getByRole("button", { name: /^Names/ }).click();
    await page.getByTitle("Close fragmentum").waitFor();
    await slowCpu(page, 4);
    const typeName = async (input: ReturnType<typeof page.locator>) => {
      await input.click();
      const events = await traced(page, async () => {
        for (let i = 0; i < NAME_KEYS; i++) await page.keyboard.type(i % 8 === 7 ? " " : "x", { delay: 30 });
        await page.waitForTimeout(300);
      });
      return inputCosts(events).slice(5);
    };
    await page.getByTitle("Tags").click();
    await page.locator(".record-row").first().click();
    const tagName = await typeName(page.locator(".record-editor .record-name"));
    await page.locator(".record-editor .record-name").blur();
    await page.getByTitle("Gambits").click();
    await page.locator(".record-row", { hasText: "Inferno" }).click();
    const gambitName = await typeName(page.locator(".record-editor .record-name"));

    const rows: [string, string, string, boolean][] = [
      [
        `switch to Tags, ${TAGS} tags (median of 7; worst)`,
        `${fmt(median(switches))} ms; ${fmt(Math.max(...switches))} ms`,
        "≤ 150 ms",
        Math.max(...switches) <= 150,
      ],
      [
        `rows built / in view while scrolling (worst)`,
        `${worst.built} / ${worst.inView}`,
        "≤ in view + 20",
        worst.built > 0 && worst.built <= worst.inView + 20,
      ],
      [
        `longest task while wheel-scrolling to the end${scrolling.atEnd ? "" : " (end not reached)"}`,
        longest > 0 ? `${fmt(longest)} ms` : `none ≥ 50 ms (step ≤ ${fmt(scrolling.longestStep)} ms)`,
        "≤ 50 ms",
        longest <= 50 && scrolling.atEnd,
      ],
      [
        `keystroke, ${(textLength / 1024).toFixed(1)} KB text, ${keystrokes.chips} chips (median; worst of 60)`,
        `${fmt(median(keystrokes.times))} ms; ${fmt(Math.max(...keystrokes.times))} ms`,
        "≤ 16 ms",
        median(keystrokes.times) <= 16,
      ],
      [`filter ${RECORDS} records for "@" (median of 50)`, `${fmt(filtering.bare)} ms`, "≤ 5 ms", filtering.bare <= 5],
      [
        `filter ${RECORDS} records, no match: full scan (median of 50)`,
        `${fmt(filtering.fullScan)} ms`,
        "≤ 5 ms",
        filtering.fullScan <= 5,
      ],
    ];
    console.log(
      `RERIDE benchmark (Chromium; load average ${loadavg()[0].toFixed(1)} on ${cpus().length} cores: times grow with it)`,
    );
    for (const [what, value, goal, met] of rows)
      console.log(`  ${what.padEnd(62)} ${value.padEnd(22)} goal ${goal.padEnd(16)} ${met ? "met" : "MISSED"}`);
    const base = await bareFieldCost(browser);
    console.log(
      costHeader(
        `typing names, CPU slowed 4×, ${FILE_TAGS} tags on files, ${(pack / 1024).toFixed(1)} KB description`,
        base,
      ),
    );
    console.log(costLine(`tag name, ${tagName.length} keys`, tagName, 16, base).line);
    console.log(
      costLine(`gambit name (written when typing pauses), ${gambitName.length} keys`, gambitName, 16, base).line,
    );
  } finally {
    await browser.close();
    await site.close();
  }
}

await main();
