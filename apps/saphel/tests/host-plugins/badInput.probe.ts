// Malformed arguments sent through the real channel: each call is refused
// with a text that names the fault, and the files it names are as before.
// Settings: home, storeFolder.
import { KeyValueFile } from "../../src/frame/settings/KeyValueFile";
import * as fs from "../../src/host/fs";
import { invoke } from "../../src/host/invoke";
import * as store from "../../src/host/store";
import { errorMessage, probeSetting, runScenario, settle } from "./harness";

interface Case {
  command: string;
  args: unknown;
  error: string;
}

const missing = (command: string, key: string) =>
  `invalid args \`${key}\` for command \`${command}\`: missing required key`;
const wrong = (command: string, key: string, found: string, expected = "a string") =>
  `invalid args \`${key}\` for command \`${command}\`: expected ${expected}, found ${found}`;
const lone = (command: string) =>
  `invalid args for command \`${command}\`: a text holds a lone UTF-16 surrogate, which is not valid Unicode`;

runScenario(async (probe) => {
  const home = probeSetting("home");
  const storeFolder = probeSetting("storeFolder");
  const base = `${home}/bad-input`;
  const kept = `${base}/kept.txt`;
  const absent = `${base}/absent.txt`;
  await fs.mkdir(base, { recursive: true });
  await fs.writeTextFile(kept, "original");
  await store.load("bad-input.json");
  await store.set("bad-input.json", "k", "original");
  await store.save("bad-input.json");
  const rid = await store.load("bad-input.json");

  const snapshot = async () =>
    JSON.stringify({
      listing: (await fs.readDir(base)).map((e) => e.name).sort(),
      kept: await fs.readTextFile(kept),
      store: await fs.readTextFile(`${storeFolder}/bad-input.json`),
      storeKey: await store.get("bad-input.json", "k"),
    });
  const before = await snapshot();

  const cases: Case[] = [
    {
      command: "plugin:fs|read_text_file",
      args: 42,
      error: "invalid args for command `read_text_file`: expected an object, found number",
    },
    {
      command: "plugin:fs|write_text_file",
      args: [absent, "x"],
      error: "invalid args for command `write_text_file`: expected an object, found array",
    },
    {
      command: "plugin:fs|write_text_file",
      args: { path: absent, contents: 5 },
      error: wrong("write_text_file", "contents", "number"),
    },
    { command: "plugin:fs|write_text_file", args: { contents: "x" }, error: missing("write_text_file", "path") },
    {
      command: "plugin:fs|write_text_file",
      args: { path: kept, contents: "x", options: { append: "yes" } },
      error: wrong("write_text_file", "options.append", "string", "a boolean"),
    },
    { command: "plugin:fs|write_file", args: { path: absent, data: [104, 256] }, error: "" },
    { command: "plugin:fs|write_file", args: { path: kept, data: "text" }, error: "" },
    {
      command: "plugin:fs|mkdir",
      args: { path: `${base}/sub`, options: { recursive: "true" } },
      error: wrong("mkdir", "options.recursive", "string", "a boolean"),
    },
    { command: "plugin:fs|remove", args: { options: { recursive: true } }, error: missing("remove", "path") },
    { command: "plugin:fs|remove", args: { path: null }, error: "" },
    { command: "plugin:fs|rename", args: { oldPath: kept, newPath: 3 }, error: wrong("rename", "newPath", "number") },
    { command: "plugin:fs|copy_file", args: { fromPath: kept }, error: missing("copy_file", "toPath") },
    { command: "plugin:store|set", args: { rid, key: 5, value: "changed" }, error: wrong("set", "key", "number") },
    { command: "plugin:store|set", args: { rid, key: "k" }, error: missing("set", "value") },
    { command: "plugin:store|save", args: { rid: "1" }, error: "" },
    { command: "plugin:store|clear", args: { rid: 999999 }, error: "no store with resource id 999999" },
    {
      command: "plugin:store|load",
      args: { path: "../bad-input.json" },
      error: 'invalid store file name: "../bad-input.json" (a bare file name such as "settings.json" is required)',
    },
    {
      command: "plugin:fs|write_text_file",
      args: { path: absent, contents: "half a pair \uD83C" },
      error: lone("plugin:fs|write_text_file"),
    },
    {
      command: "plugin:fs|write_text_file",
      args: { path: `${base}/\uDC00.txt`, contents: "x" },
      error: lone("plugin:fs|write_text_file"),
    },
    { command: "plugin:store|set", args: { rid, key: "k", value: ["\uDFFF"] }, error: lone("plugin:store|set") },
    { command: "plugin:dialog|message", args: {}, error: missing("message", "message") },
    { command: "plugin:shell|open", args: { path: 7 }, error: wrong("open", "path", "number") },
  ];
  for (const c of cases) {
    const r = await settle(invoke(c.command, c.args as Record<string, unknown>));
    const text = r.error === undefined ? null : errorMessage(r.error);
    // An empty expected text asks only for a refusal that names the command.
    const ok =
      text !== null && (c.error === "" ? /^invalid args `[\w.]+` for command `\w+`: /.test(text) : text === c.error);
    probe.check(
      `${c.command} ${JSON.stringify(c.args).replaceAll(home, "~")} is refused`,
      ok,
      text ?? { value: r.value },
    );
  }
  const after = await snapshot();
  probe.check("no refused call changed a file or the store", after === before, { before, after });

  // A store file that is not JSON (the runner wrote it) is refused and never overwritten.
  const corrupt = "corrupt.json";
  const corruptBefore = await fs.readTextFile(`${storeFolder}/${corrupt}`);
  const opened = await settle(store.load(corrupt));
  probe.check(
    "a store file that is not JSON is refused with the reason",
    opened.error !== undefined &&
      errorMessage(opened.error).startsWith(`cannot load store ${corrupt}: not valid JSON (`),
    opened.error !== undefined ? errorMessage(opened.error) : { value: opened.value },
  );
  const written = await settle(new KeyValueFile(corrupt).set("settings", { theme: "light" }));
  probe.check(
    "the page's key-value file cannot write over it",
    written.error !== undefined,
    written.error !== undefined ? errorMessage(written.error) : "written",
  );
  const read = await settle(new KeyValueFile(corrupt).get("settings"));
  probe.check(
    "reading it through the page fails too, instead of reading as empty",
    read.error !== undefined,
    read.error !== undefined ? errorMessage(read.error) : { value: read.value },
  );
  probe.check(
    "the file that is not JSON is as it was",
    (await fs.readTextFile(`${storeFolder}/${corrupt}`)) === corruptBefore,
  );
});
