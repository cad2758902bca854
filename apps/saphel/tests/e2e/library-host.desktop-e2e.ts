// CODEX and DEDEZAV inside the real desktop host (its test build under Xvfb)
// against the service stand-in: the workspace and its pack lie in a folder on
// disk named by the settings; the probe (library-host/probe.ts) signs
// up, sees the library, and in CODEX downloads and reads an official archive
// inside WebKit, searches it and follows its links.
// Needs the native build. Run: scripts/test.d/82-library-host.sh
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { e2eTest } from "./harness/fixtures";
import { assertHostBuilt, bundleProbe, probeBinary, probeEnv } from "./host-probe";
import { hostFindings, launchProbe, writeStartScript } from "./sessions-host/desktopHost";

/** A home whose settings name a workspace holding one local pack, as a user who chose it earlier left it. */
function prepareHome(work: string, localRecord: string): NodeJS.ProcessEnv {
  const home = join(work, "home");
  const env: NodeJS.ProcessEnv = probeEnv({ home, work });
  const pack = join(home, "workspace", "localfrag", "desk-pack");
  mkdirSync(join(pack, "gambits"), { recursive: true });
  writeFileSync(
    join(pack, "manifest.json"),
    JSON.stringify({ id: "com.tovrin.desk-pack", name: "Desk Pack", version: "0.1.0", tovrinVersion: "1.0.0" }),
  );
  const id = "0d000000-0000-4000-8000-000000000001";
  writeFileSync(
    join(pack, "gambits", `${id}.json`),
    JSON.stringify({
      id,
      name: localRecord,
      addOnCost: "1",
      outcomes: { triumphus: { text: "" }, successus: { text: "" }, clades: { text: "" }, calamitas: { text: "" } },
    }),
  );
  const store = join(env.XDG_DATA_HOME!, "com.halvedrin.tovrinsaphel");
  mkdirSync(store, { recursive: true });
  writeFileSync(join(store, "settings.json"), JSON.stringify({ settings: { workspacePath: join(home, "workspace") } }));
  return env;
}

e2eTest(
  "inside the desktop host CODEX lists the workspace's pack from disk and reads an official archive from the service",
  async (e2e) => {
    assertHostBuilt();
    const work = mkdtempSync(join(tmpdir(), "saphel-library-host-"));
    const localRecord = "Desk Strike";
    const env = prepareHome(work, localRecord);
    const settings = {
      name: "Desk Reader",
      email: `desk-reader-${process.pid}@example.test`,
      password: "correct horse",
      localRecord,
    };
    const probe = await bundleProbe({
      entry: "library-host/probe.ts",
      name: "saphelLibraryProbe",
      outDir: join(work, "probe"),
      define: { __SETTINGS__: JSON.stringify(settings) },
    });
    const start = writeStartScript(join(work, "start.js"), e2e.service.baseUrl);
    // The session goes to the Secret Service on the bus the stage gives the host only.
    const bus = process.env.SAPHEL_HOST_BUS;
    const host = launchProbe(probeBinary, [probe, start], bus ? { ...env, DBUS_SESSION_BUS_ADDRESS: bus } : env);
    try {
      const { status, lines } = await hostFindings(host, 80_000);
      if (process.env.SAPHEL_SHOW_HOST_OUTPUT) console.log(host.output());
      assert.deepEqual(
        lines.filter((line) => line.startsWith("FAIL")),
        [],
        host.output(),
      );
      assert.equal(status, 0, host.output());
      const probeChecks = [
        "DEDEZAV shows the empty library",
        "the workspace's pack is on and the official packs are off",
        "no load failure is shown",
        "a word of a description finds its record",
        "links and Back lead through the records",
        "the page raised no errors",
        "the host's policy refused nothing",
      ];
      for (const name of probeChecks) {
        assert.ok(
          lines.some((line) => line.startsWith(`ok   ${name}`)),
          `the probe did not report "${name}":\n${host.output()}`,
        );
      }
    } finally {
      await host.stop();
      rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    }
  },
  { timeoutMs: 300_000 },
);
