// The workspace's browser back-end in Chromium: choose a folder (an
// origin-private folder stands in for the picker's choice), create a pack,
// add and edit records, reload, and find everything again on disk.
// Run: node tests/e2e/run.mjs workspace.e2e (from apps/saphel).
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import type { BrowserContext, Page } from "playwright-core";
import { launchChromiumWithProfile } from "./harness/browser";
import type { StaticServer } from "./harness/staticServer";
import { serveTestPage } from "./harness/testPage";

const here = dirname(fileURLToPath(import.meta.url));

let server: StaticServer | undefined;
let context: BrowserContext | undefined;
let page: Page;
let profile = "";
let url = "";
const pageErrors: string[] = [];

before(async () => {
  server = await serveTestPage(join(here, "workspace-page"), { configFile: false, build: { target: "es2022" } });
  url = server.url;
  profile = mkdtempSync(join(tmpdir(), "saphel-chromium-"));
  context = await launchChromiumWithProfile(profile);
  page = context.pages()[0] ?? (await context.newPage());
  page.on("pageerror", (error) => pageErrors.push(String(error)));
  await load();
});

after(async () => {
  await context?.close();
  await server?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

async function load() {
  await page.goto(url);
  await page.waitForFunction(() => document.title === "ready");
}

/** Every file under the workspace folder with its text, read straight from the origin-private file system. */
function readTree(): Promise<Record<string, string>> {
  return page.evaluate(async () => {
    const out: Record<string, string> = {};
    // No named helper functions inside page code: the test's TypeScript
    // loader would wrap them in a helper the page does not have.
    const root = await (await navigator.storage.getDirectory()).getDirectoryHandle("Workspace", { create: true });
    const folders: [FileSystemDirectoryHandle, string][] = [[root, ""]];
    for (let next = folders.pop(); next !== undefined; next = folders.pop()) {
      const [dir, prefix] = next;
      for await (const entry of (dir as unknown as { values(): AsyncIterable<FileSystemHandle> }).values()) {
        const path = prefix + entry.name;
        if (entry.kind === "directory") {
          out[path + "/"] = "<dir>";
          folders.push([entry as FileSystemDirectoryHandle, path + "/"]);
        } else {
          out[path] = await (await (entry as FileSystemFileHandle).getFile()).text();
        }
      }
    }
    return out;
  });
}

/** Writes files into the workspace as another program would. */
function writeFiles(files: Record<string, string>): Promise<void> {
  return page.evaluate(async (files) => {
    const root = await (await navigator.storage.getDirectory()).getDirectoryHandle("Workspace", { create: true });
    for (const [path, text] of Object.entries(files)) {
      const parts = path.split("/");
      let dir = root;
      for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part, { create: true });
      const writable = await (await dir.getFileHandle(parts.at(-1)!, { create: true })).createWritable();
      await writable.write(text);
      await writable.close();
    }
  }, files);
}

interface CreatedIds {
  tag: string;
  gambit: string;
  vivorum: string;
  doomed: string;
  path: string | null;
  packs: string[];
}

describe("workspace in the browser", { concurrency: false }, () => {
  let ids: CreatedIds;

  it("offers a workspace and leaves nothing behind when the picker is cancelled", async () => {
    const result = await page.evaluate(async () => {
      const { workspace, picker } = window.saphelTest;
      picker.cancel = true;
      await workspace.getState().openWorkspace();
      picker.cancel = false;
      const s = workspace.getState();
      return {
        isSupported: s.isSupported,
        path: s.workspacePath,
        error: s.error,
        loading: s.isLoading,
        stored: localStorage.getItem("tovrinsaphel.settings"),
      };
    });
    assert.deepEqual(result, { isSupported: true, path: null, error: null, loading: false, stored: null });
  });

  it("opens the chosen folder, creates a pack and writes records", async () => {
    await writeFiles({
      "localfrag/Mixed/manifest.json": JSON.stringify({
        id: "com.tovrin.mixed",
        name: "Mixed",
        version: "0.1.0",
        tovrinVersion: "1.0.0",
      }),
      "localfrag/Mixed/gambits/good.json": JSON.stringify({ id: "good", name: "Strike" }),
      "localfrag/Mixed/gambits/bad.json": '{ "id": "bad", ',
      "localfrag/Mixed/tags/fire.json": JSON.stringify({ id: "fire", name: "FIRE" }),
    });
    ids = await page.evaluate(async () => {
      const { workspace } = window.saphelTest;
      const s = workspace.getState;
      await s().openWorkspace();
      const failed = s().error;
      if (failed) throw new Error(failed);
      const { tag, gambit, doomed, vivorum } = await window.saphelTest.createAndEditDeepSea(s);
      return {
        tag,
        gambit,
        vivorum,
        doomed,
        path: s().workspacePath,
        packs: s()
          .fragmenta.map((p) => p.name)
          .sort(),
      };
    });
    assert.equal(ids.path, "Workspace");
    assert.deepEqual(ids.packs, ["Deep Sea", "Mixed"]);

    const tree = await readTree();
    assert.equal(
      tree["localfrag/Deep Sea/manifest.json"],
      '{\n  "id": "com.tovrin.deep-sea",\n  "name": "Deep Sea",\n  "version": "0.2.0",\n  "tovrinVersion": "1.0.0"\n}',
    );
    assert.equal(tree[`localfrag/Deep Sea/tags/${ids.tag}.json`], `{\n  "id": "${ids.tag}",\n  "name": "WATER"\n}`);
    assert.equal(tree[`localfrag/Deep Sea/tags/${ids.doomed}.json`], undefined);
    for (const folder of [
      "characters",
      "gambits",
      "modules",
      "loculi",
      "tags",
      "assets",
      "dictionary",
      "virtutes",
      "artes",
      "vivora",
    ]) {
      assert.equal(tree[`localfrag/Deep Sea/${folder}/`], "<dir>", folder);
    }
    for (const folder of ["localfrag", "frag", "fabulae", "personae"])
      assert.equal(tree[`${folder}/`], "<dir>", folder);
  });

  it("refuses a hostile pack name and writes nothing", async () => {
    const before = await readTree();
    const errors = await page.evaluate(async () => {
      const { workspace } = window.saphelTest;
      const out: string[] = [];
      for (const name of ["../x", "/", "", ".", ".."]) {
        try {
          await workspace.getState().createFragmentum(name);
          out.push(`accepted ${JSON.stringify(name)}`);
        } catch (error) {
          out.push(String(error instanceof Error ? error.message : error));
        }
      }
      return out;
    });
    for (const message of errors) assert.match(message, /^Invalid fragmentum name /);
    assert.deepEqual(await readTree(), before);
  });

  it("refuses a record id taken from a hostile file and writes nothing", async () => {
    await writeFiles({ "localfrag/Mixed/tags/evil.json": JSON.stringify({ id: "../../escape", name: "EVIL" }) });
    const before = await readTree();
    const errors = await page.evaluate(async () => {
      const { workspace } = window.saphelTest;
      const s = workspace.getState;
      const open = s().activeFragmentum;
      await s().openFragmentum(s().fragmenta.find((p) => p.name === "Mixed")!);
      const out: string[] = [];
      for (const action of [() => s().updateTag("../../escape", { name: "X" }), () => s().deleteTag("../../escape")]) {
        try {
          await action();
          out.push("accepted");
        } catch (error) {
          out.push(String(error instanceof Error ? error.message : error));
        }
      }
      const kept = s().activePack!.tags.some((t) => t.id === "../../escape");
      if (open) await s().openFragmentum(open);
      return { out, kept };
    });
    for (const message of errors.out) assert.match(message, /^Invalid record id "\.\.\/\.\.\/escape"/);
    assert.equal(errors.kept, true);
    assert.deepEqual(await readTree(), before);
    await page.evaluate(async () => {
      const root = await (await navigator.storage.getDirectory()).getDirectoryHandle("Workspace");
      await (
        await (await root.getDirectoryHandle("localfrag")).getDirectoryHandle("Mixed")
      )
        .getDirectoryHandle("tags")
        .then((d) => d.removeEntry("evil.json"));
    });
  });

  it("finds the workspace, the pack and every edit again after a reload", async () => {
    await load();
    const found = await page.evaluate(async () => {
      const { workspace, fabulae } = window.saphelTest;
      const s = workspace.getState;
      await s().init();
      const deep = s().fragmenta.find((p) => p.name === "Deep Sea")!;
      await s().openFragmentum(deep);
      const pack = s().activePack!;
      const mixed = s().fragmenta.find((p) => p.name === "Mixed")!;
      const mixedPack = await window.saphelTest.access.readFragmentum(mixed);
      return {
        path: s().workspacePath,
        handleName: s().workspaceHandle?.name,
        version: pack.manifest.version,
        tags: pack.tags,
        gambits: pack.gambits,
        vivora: pack.vivora,
        allTags: s()
          .allTags.map((t) => t.id)
          .sort(),
        allGambits: s().allGambits.map((g) => g.id),
        mixed: { gambits: mixedPack.gambits, tags: mixedPack.tags.map((t) => t.id), unread: mixedPack.unread },
        campaigns: await fabulae.loadFabulaFiles(s().workspacePath!),
        settings: JSON.parse(localStorage.getItem("tovrinsaphel.settings") ?? "null") as {
          workspacePath: string;
          recentWorkspaces: { path: string }[];
        },
      };
    });
    assert.equal(found.path, "Workspace");
    assert.equal(found.handleName, "Workspace");
    assert.equal(found.version, "0.2.0");
    assert.deepEqual(found.tags, [{ id: ids.tag, name: "WATER" }]);
    assert.equal(found.gambits.length, 1);
    assert.deepEqual(found.gambits[0], {
      id: ids.gambit,
      name: "Tidal Strike",
      addOnCost: "2x",
      outcomes: {
        triumphus: { text: "Critical success!" },
        successus: { text: "You succeed." },
        clades: { text: "You fail." },
        calamitas: { text: "Critical failure!" },
      },
      tags: [{ tagId: ids.tag, value: "3" }],
    });
    assert.deepEqual(found.vivora, [{ id: ids.vivorum, name: "Kraken", category: "eldritch", playable: true }]);
    // The malformed gambit file costs its pack its gambits only.
    // The malformed gambit file is named with the reason: read all or nothing, but never silently.
    const { unread = [], ...mixed } = found.mixed;
    assert.deepEqual(
      unread.map((u) => [u.packKey, u.file]),
      [["gambits", "localfrag/Mixed/gambits/bad.json"]],
    );
    assert.match(unread[0].reason, /^it is not valid JSON/);
    assert.deepEqual(mixed, { gambits: [], tags: ["fire"] });
    assert.deepEqual(found.allTags, ["fire", ids.tag].sort());
    assert.deepEqual(found.allGambits, [ids.gambit]);
    assert.deepEqual(found.campaigns, { items: [], skipped: [] });
    assert.equal(found.settings.workspacePath, "Workspace");
    assert.equal(found.settings.recentWorkspaces[0].path, "Workspace");

    const tree = await readTree();
    assert.equal(tree["localfrag/Mixed/gambits/bad.json"], '{ "id": "bad", ');

    // Campaign files are kept by the desktop host only: a browser writes none.
    await page.evaluate(() => window.saphelTest.fabulae.saveFabulaFile("Workspace", { id: "local:c", name: "C" }));
    assert.deepEqual(await readTree(), tree);
  });

  it("draws the whole colour scheme in the picked accent colour", async () => {
    const drawn = await page.evaluate(() => {
      window.saphelTest.applyAccentColor("#ffffff");
      const box = document.createElement("div");
      box.className = "saphel-box";
      box.textContent = "x";
      const muted = document.createElement("span");
      muted.style.color = "var(--saphel-text-muted)";
      box.append(muted);
      document.body.append(box);
      const style = getComputedStyle(box);
      const result = {
        border: style.borderTopColor,
        borderWidth: style.borderTopWidth,
        radius: style.borderTopLeftRadius,
        text: getComputedStyle(document.body).color,
        muted: getComputedStyle(muted).color,
        background: getComputedStyle(document.body).backgroundColor,
        font: getComputedStyle(document.body).fontFamily,
      };
      box.remove();
      return result;
    });
    assert.deepEqual(drawn, {
      border: "rgb(255, 255, 255)",
      borderWidth: "2px",
      radius: "12px",
      text: "rgb(255, 255, 255)",
      muted: "rgba(255, 255, 255, 0.5)",
      background: "rgb(0, 0, 0)",
      font: '"JetBrains Mono", "Fira Code", "SF Mono", monospace',
    });
  });

  it("raised no uncaught error in the page", () => {
    assert.deepEqual(pageErrors, []);
  });
});
