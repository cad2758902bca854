// The app-folder rule against a small page on disk: faces pass, inner files
// and cycles between app folders are reported, same-folder and test imports pass.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { Linter } from "eslint";
import { afterAll, describe, expect, it } from "vitest";
import appFolders from "./appFolders.js";

const root = mkdtempSync(join(tmpdir(), "saphel-app-folders-"));
const src = join(root, "src");
const APPS = ["props", "world", "characters", "sketch"];
// world → props → sketch; characters → world. A new edge props → world or
// sketch → characters closes a cycle.
const FILES: Record<string, string> = {
  "props/index.ts": 'export { shape } from "./shape";',
  "props/shape.ts": 'import { plane } from "../sketch";\nexport const shape = plane;',
  "sketch/index.ts": "export const plane = 1;",
  "world/index.ts": 'export { store } from "./store";',
  "world/store.ts": 'import { shape } from "../props";\nexport const store = shape;',
  "characters/index.ts": 'export { sheet } from "./sheet/sheet";',
  "characters/sheet/sheet.ts": 'import { store } from "../../world";\nexport const sheet = store;',
  // A test reaching back does not make a cycle.
  "sketch/plane.test.ts": 'import { sheet } from "../characters";\nexport const t = sheet;',
};
for (const [file, text] of Object.entries(FILES)) {
  mkdirSync(dirname(join(src, file)), { recursive: true });
  writeFileSync(join(src, file), text);
}
afterAll(() => rmSync(root, { recursive: true, force: true }));

function lint(file: string, text: string): string[] {
  const linter = new Linter({ configType: "flat", cwd: root });
  const messages = linter.verify(
    text,
    [
      {
        files: ["**/*.ts"],
        plugins: { local: appFolders },
        rules: { "local/app-folders": ["error", { srcRoot: src, apps: APPS }] },
      },
    ],
    join(src, file),
  );
  return messages.map((m) => m.message);
}

describe("the app-folder rule", () => {
  it.each([
    ["a face by folder", "world/view.ts", 'import { shape } from "../props";'],
    ["a face by index", "world/view.ts", 'import { shape } from "../props/index";'],
    ["a screen's face", "characters/sheet/view.ts", 'import { Screen } from "../../world/screen";'],
    ["a face, deeper down", "characters/sheet/token.ts", 'import { store } from "../../world";'],
    ["its own inner file", "props/mesh.ts", 'import { shape } from "./shape";'],
    ["a folder that is no app", "world/view.ts", 'import { x } from "../frame/panels/x";'],
    ["a package", "world/view.ts", 'import { Mesh } from "three";'],
  ])("passes %s", (_case, file, text) => {
    expect(lint(file, text)).toEqual([]);
  });

  it.each([
    ["an import", 'import { store } from "../world/store";'],
    ["a re-export", 'export { store } from "../world/store";'],
    ["a dynamic import", 'export const load = () => import("../world/store");'],
  ])("reports an inner file reached by %s", (_case, text) => {
    expect(lint("characters/view.ts", text)).toEqual([
      'Import "world" through its face ("../world"), not its inner file "../world/store".',
    ]);
  });

  it.each([
    ["props/view.ts", 'import { store } from "../world";', "props → world → props"],
    ["sketch/view.ts", 'import { sheet } from "../characters";', "sketch → characters → world → props → sketch"],
  ])("reports a cycle closed from %s", (file, text, cycle) => {
    expect(lint(file, text)).toEqual([`App folders form a cycle: ${cycle}.`]);
  });
});
