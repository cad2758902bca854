// Checks, from outside the host, the workspace files the page made: the
// folders, and each document as whole UTF-8 JSON with two-space indentation
// and no newline at the end, holding what the page wrote.
//   node check_workspace_files.mjs <workspace> <ids as JSON>
import { existsSync, readFileSync, readdirSync, statSync } from "node:fs";
import { join } from "node:path";

const [workspace, idsText] = process.argv.slice(2);
const ids = JSON.parse(idsText);
let failed = 0;
const note = (ok, name, detail = "") => {
  console.log(`${ok ? "ok  " : "FAIL"} on disk: ${name}${!ok && detail ? ` — ${detail}` : ""}`);
  if (!ok) failed++;
};
const isFolder = (path) => existsSync(path) && statSync(path).isDirectory();

/** The document, when its bytes are exactly the two-space form of the JSON they hold. */
function document(path) {
  const bytes = readFileSync(path);
  const text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  const value = JSON.parse(text);
  const canonical = Buffer.from(JSON.stringify(value, null, 2), "utf8");
  note(bytes.equals(canonical), `${path.slice(workspace.length + 1)} is two-space JSON without a final newline`, JSON.stringify(text.slice(-20)));
  return value;
}

for (const folder of ["localfrag", "frag", "fabulae", "personae"]) note(isFolder(join(workspace, folder)), `workspace folder ${folder}`);
const pack = ids.pack;
note(pack === join(workspace, "localfrag", "Probe Pack"), "the pack lies in localfrag under its name", pack);
for (const folder of ["characters", "gambits", "modules", "loculi", "tags", "assets", "dictionary", "virtutes", "artes"]) {
  note(isFolder(join(pack, folder)), `pack folder ${folder}`);
}

const manifest = document(join(pack, "manifest.json"));
note(
  manifest.id === "com.tovrin.probe-pack" && manifest.name === "Probe Pack" && manifest.version === "0.1.0" &&
    manifest.tovrinVersion === "1.0.0" && manifest.description === "Made inside the host" && manifest.author === "Probe",
  "the manifest holds the pack's fields and the later edit",
  JSON.stringify(manifest),
);
const gambit = document(join(pack, "gambits", `${ids.gambitId}.json`));
note(
  gambit.id === ids.gambitId && gambit.name === "Ictus" && gambit.description === "Strikes — «ignis» ✓" && gambit.cost === 3 &&
    typeof gambit.outcomes === "object",
  "the gambit holds the edit merged over the new record",
  JSON.stringify(gambit),
);
const raw = readFileSync(join(pack, "gambits", `${ids.gambitId}.json`));
note(raw.includes(Buffer.from("«ignis» ✓", "utf8")), "text outside ASCII is stored as UTF-8, not escaped");
const tag = document(join(pack, "tags", `${ids.tagId}.json`));
note(tag.id === ids.tagId && tag.name === "Ignis" && tag.color === "#ff6600", "the tag holds its fields", JSON.stringify(tag));
note(!existsSync(join(pack, "virtutes", `${ids.goneId}.json`)), "the deleted record has no file");
const stray = readdirSync(pack, { recursive: true }).filter((name) => /\.tmp|~$|\.part/.test(String(name)));
note(stray.length === 0, "no temporary files are left in the pack", stray.join(", "));
process.exit(failed > 0 ? 1 : 0);
