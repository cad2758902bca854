// Lint rule "app-folders": an app folder reaches another only through that
// app's face (`../<app>` or `../<app>/index`, or `../<app>/screen` for a screen
// loaded apart from the face), and app folders form no cycle.
// The folder graph is read once per lint run from the app folders' non-test
// files; the edge being linted is checked against it.
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join, relative, resolve, sep } from "node:path";

const SPECIFIER = /(?:\bfrom\s*|\bimport\s*\(\s*|\bimport\s+)["']([^"']+)["']/g;
const FACES = ["index", "screen"];
const TEST_FILE = /\.test\.tsx?$|(^|\/)testing\//;

/** The app folder a path lies in (its name), or null. */
function appOf(srcRoot, apps, path) {
  const rel = relative(srcRoot, path).split(sep);
  return rel.length > 1 && apps.includes(rel[0]) ? rel[0] : null;
}

/** Where an import goes: its app folder and whether it names the face. */
function target(srcRoot, apps, file, specifier) {
  if (!specifier.startsWith(".")) return null;
  const path = resolve(dirname(file), specifier);
  const rel = relative(srcRoot, path).split(sep);
  if (!apps.includes(rel[0])) return null;
  return { app: rel[0], face: rel.length === 1 || (rel.length === 2 && FACES.includes(rel[1])) };
}

function sourceFiles(folder) {
  const files = [];
  for (const entry of readdirSync(folder, { withFileTypes: true, recursive: true })) {
    if (entry.isFile() && /\.tsx?$/.test(entry.name)) files.push(join(entry.parentPath ?? entry.path, entry.name));
  }
  return files;
}

const graphs = new Map();

/** Which app folders each app folder imports, from the files on disk. */
function folderGraph(srcRoot, apps) {
  const key = `${srcRoot}\n${apps.join(",")}`;
  const known = graphs.get(key);
  if (known) return known;
  const graph = new Map(apps.map((app) => [app, new Set()]));
  for (const app of apps) {
    for (const file of sourceFiles(join(srcRoot, app))) {
      if (TEST_FILE.test(relative(srcRoot, file).split(sep).join("/"))) continue;
      for (const match of readFileSync(file, "utf8").matchAll(SPECIFIER)) {
        const to = target(srcRoot, apps, file, match[1]);
        if (to && to.app !== app) graph.get(app).add(to.app);
      }
    }
  }
  graphs.set(key, graph);
  return graph;
}

/** A path of app folders from `from` back to `to`, or null. */
function pathBetween(graph, from, to) {
  const seen = new Set([from]);
  const queue = [[from]];
  while (queue.length > 0) {
    const path = queue.shift();
    for (const next of graph.get(path[path.length - 1]) ?? []) {
      if (next === to) return [...path, next];
      if (seen.has(next)) continue;
      seen.add(next);
      queue.push([...path, next]);
    }
  }
  return null;
}

export const appFoldersRule = {
  meta: {
    type: "problem",
    schema: [
      {
        type: "object",
        properties: { srcRoot: { type: "string" }, apps: { type: "array", items: { type: "string" } } },
        required: ["srcRoot", "apps"],
        additionalProperties: false,
      },
    ],
    messages: {
      inner: 'Import "{{app}}" through its face ("{{face}}"), not its inner file "{{specifier}}".',
      cycle: "App folders form a cycle: {{cycle}}.",
    },
  },
  create(context) {
    const { srcRoot, apps } = context.options[0];
    const file = context.filename;
    const from = appOf(srcRoot, apps, file);
    if (!from) return {};
    const check = (node) => {
      const source = node.source;
      if (!source || source.type !== "Literal" || typeof source.value !== "string") return;
      const to = target(srcRoot, apps, file, source.value);
      if (!to || to.app === from) return;
      if (!to.face) {
        const face = relative(dirname(file), join(srcRoot, to.app)).split(sep).join("/");
        context.report({ node: source, messageId: "inner", data: { app: to.app, face, specifier: source.value } });
      }
      const back = pathBetween(folderGraph(srcRoot, apps), to.app, from);
      if (back) context.report({ node: source, messageId: "cycle", data: { cycle: [from, ...back].join(" → ") } });
    };
    return {
      ImportDeclaration: check,
      ExportNamedDeclaration: check,
      ExportAllDeclaration: check,
      ImportExpression: check,
    };
  },
};

export default { rules: { "app-folders": appFoldersRule } };
