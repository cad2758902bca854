// The fs, store, shell, http and process plugins as the page reaches them:
// through the page's own fs and store clients where it has them, through
// invoke for the rest. Settings: home (the temporary home folder), outside (a
// folder beside it), tmpFile (a file name under /tmp), storeFolder (the store
// plugin's folder, inside home).
import * as fs from "../../src/host/fs";
import { invoke } from "../../src/host/invoke";
import * as store from "../../src/host/store";
import { errorMessage, probeSetting, runScenario, sameJson, settle, sortedKeys, type Probe } from "./harness";

const bytesOf = (text: string) => Array.from(new TextEncoder().encode(text));
const sameBytes = (a: unknown, b: number[]) =>
  Array.isArray(a) && a.length === b.length && a.every((x, i) => x === b[i]);

async function rejectsWith(probe: Probe, name: string, call: Promise<unknown>, text: string) {
  const r = await settle(call);
  probe.check(
    name,
    r.error !== undefined && errorMessage(r.error) === text,
    r.error !== undefined ? errorMessage(r.error) : { value: r.value },
  );
}

async function filesRoundTrip(probe: Probe, home: string) {
  const folder = `${home}/Probe Files/notes`;
  const file = `${folder}/première note.txt`;
  const text = "héllo\nwörld ✓ — \u{1F3B2}\n";
  await fs.mkdir(folder, { recursive: true });
  await fs.writeTextFile(file, text);
  const listed = await fs.readDir(folder);
  probe.check(
    "fs lists the written file as a file",
    listed.length === 1 && listed[0].name === "première note.txt" && listed[0].isFile && !listed[0].isDirectory,
    listed,
  );
  probe.check("fs reads the text back unchanged", (await fs.readTextFile(file)) === text);
  const raw = await invoke("plugin:fs|read_file", { path: file });
  probe.check("fs wrote the text as UTF-8 bytes", sameBytes(raw, bytesOf(text)), raw);
  probe.check("fs says the file exists", await fs.exists(file));
  await fs.remove(file);
  probe.check("fs remove takes the file away", !(await fs.exists(file)) && (await fs.readDir(folder)).length === 0);

  // Hidden places that no rule denies stay usable.
  for (const path of [`${home}/.config/some-app/state.txt`, `${home}/.npmrc.bak`]) {
    const r = await settle(
      (async () => {
        await fs.mkdir(path.slice(0, path.lastIndexOf("/")), { recursive: true });
        await fs.writeTextFile(path, "allowed");
        return fs.readTextFile(path);
      })(),
    );
    probe.check(
      `fs allows ${path.slice(home.length + 1)}`,
      r.value === "allowed",
      r.error !== undefined ? errorMessage(r.error) : r.value,
    );
  }
}

async function quickWritesKeepTheirOrder(probe: Probe, home: string) {
  // Saves sent one after another without waiting (an editor saving on every
  // change): the file must end with the last, and a read sent after them sees it.
  const path = `${home}/Probe Files/quick.json`;
  const filler = "x".repeat(100000);
  const outcomes: string[] = [];
  for (let round = 0; round < 5; round++) {
    const writes = Array.from({ length: 8 }, (_, i) =>
      fs.writeTextFile(path, JSON.stringify({ round, i, filler: i === 7 ? "" : filler })),
    );
    const read = fs.readTextFile(path);
    await Promise.all(writes);
    const seen = JSON.parse(await read) as { round: number; i: number };
    const kept = JSON.parse(await fs.readTextFile(path)) as { round: number; i: number };
    outcomes.push(`${seen.round}.${seen.i}/${kept.round}.${kept.i}`);
  }
  probe.check(
    "of quick writes to one file the last one stays",
    outcomes.every((o, round) => o === `${round}.7/${round}.7`),
    outcomes.join(" "),
  );
}

async function forbiddenPaths(probe: Probe, home: string, outside: string) {
  // Each refused call must leave nothing behind; the runner looks as well.
  const writes = [
    `${home}/.ssh/x`,
    `${home}/.ssh/new/authorized_keys`,
    `${home}/.npmrc`,
    `${home}/.config/chromium/Default/Cookies`,
    `${outside}/escaped.txt`,
    `${home}/../outside/dotdot.txt`,
    `${home}/link-out/through-link.txt`,
    probeSetting("tmpFile"),
    "relative/path.txt",
  ];
  for (const path of writes) {
    await rejectsWith(
      probe,
      `write to ${path.replace(home, "~")} is refused`,
      fs.writeTextFile(path, "must not land"),
      `forbidden path: ${path}`,
    );
    probe.check(`nothing written at ${path.replace(home, "~")}`, (await settle(fs.exists(path))).value !== true);
  }
  await rejectsWith(
    probe,
    "a path with a NUL is refused and shown escaped",
    fs.writeTextFile(`${home}/nul\u0000.txt`, "x"),
    `forbidden path: ${home}/nul\\0.txt`,
  );
  await rejectsWith(
    probe,
    "read of an existing ~/.ssh/id_ed25519 is refused",
    fs.readTextFile(`${home}/.ssh/id_ed25519`),
    `forbidden path: ${home}/.ssh/id_ed25519`,
  );
  await rejectsWith(probe, "listing ~/.ssh is refused", fs.readDir(`${home}/.ssh`), `forbidden path: ${home}/.ssh`);
  await rejectsWith(
    probe,
    "mkdir under /tmp is refused",
    fs.mkdir(`${outside}/made`, { recursive: true }),
    `forbidden path: ${outside}/made`,
  );
  await rejectsWith(
    probe,
    "removing a file outside home is refused",
    fs.remove(`${outside}/keep.txt`),
    `forbidden path: ${outside}/keep.txt`,
  );
  await rejectsWith(
    probe,
    "renaming a file out of home is refused",
    invoke("plugin:fs|rename", { oldPath: `${home}/keep-home.txt`, newPath: `${outside}/moved.txt` }),
    `forbidden path: ${outside}/moved.txt`,
  );
  await rejectsWith(
    probe,
    "copying ~/.ssh/id_ed25519 into home is refused",
    invoke("plugin:fs|copy_file", { fromPath: `${home}/.ssh/id_ed25519`, toPath: `${home}/copied-key` }),
    `forbidden path: ${home}/.ssh/id_ed25519`,
  );
  probe.check("the key was not copied", !(await fs.exists(`${home}/copied-key`)));
}

async function storeRoundTrip(probe: Probe, storeFolder: string) {
  const file = "probe-store.json";
  const value = { name: "Ærwyn", level: 3, tags: ["a", "b"], nested: { on: true, none: null } };
  await store.load(file);
  await store.set(file, "zeta", "last");
  await store.set(file, "alpha", value);
  await store.set(file, "gone", 1);
  await store.remove(file, "gone");
  await store.save(file);
  probe.check("store gives back a set value", sameJson(await store.get(file, "alpha"), value));
  probe.check("store reads a removed key as null", (await store.get(file, "gone")) === null);
  const onDisk = await invoke("plugin:fs|read_file", { path: `${storeFolder}/${file}` });
  // Sorted keys, two-space indentation, no newline at the end.
  const expected = JSON.stringify(sortedKeys({ zeta: "last", alpha: value }), null, 2);
  probe.check(
    "store file is two-space JSON without a final newline",
    sameBytes(onDisk, bytesOf(expected)),
    new TextDecoder().decode(Uint8Array.from((onDisk as number[]) ?? [])),
  );
  await rejectsWith(
    probe,
    "a store name with a folder is refused",
    store.load("../escape.json"),
    'invalid store file name: "../escape.json" (a bare file name such as "settings.json" is required)',
  );
}

async function refusedCommands(probe: Probe) {
  for (const command of [
    "plugin:fs|lstat",
    "plugin:fs|watch",
    "plugin:fs|unwatch",
    "plugin:process|exit",
    "plugin:vault|list",
  ]) {
    await rejectsWith(
      probe,
      `${command} is not allowed`,
      invoke(command, { path: "/", code: 0 }),
      `Command ${command} not allowed by ACL`,
    );
  }
  await rejectsWith(
    probe,
    "http fetch is outside the scope",
    invoke("plugin:http|fetch", { clientConfig: { url: "http://127.0.0.1:9/", method: "GET" } }),
    "url not allowed on the configured scope: http://127.0.0.1:9/",
  );
  await rejectsWith(
    probe,
    "shell open of a file address is refused",
    invoke("plugin:shell|open", { path: "file:///etc/passwd" }),
    "not allowed to open file:///etc/passwd: only http, https, mailto and tel addresses open",
  );
}

runScenario(async (probe) => {
  const home = probeSetting("home");
  const outside = probeSetting("outside");
  await filesRoundTrip(probe, home);
  await quickWritesKeepTheirOrder(probe, home);
  await forbiddenPaths(probe, home, outside);
  await storeRoundTrip(probe, probeSetting("storeFolder"));
  await refusedCommands(probe);
});
