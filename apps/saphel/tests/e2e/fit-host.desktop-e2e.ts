// Every app screen in the real desktop host at the window's smallest size
// (800x600) and its usual one (1400x900): the home screen, ZORAZ, RERIDE
// with a record open, CODEX, DEDEZAV, DOZUZADORIZ editing a text frame,
// ZUZUDAVEDO and its prop editor, DUDEZI with a map (its tool bar and More
// menu, and the in-world prop editor), and PDA's persona wizard and SCAENA.
// On each, every control lies whole inside the window and none lies over
// another, read from the page's own element boxes; a picture of each is kept
// in test-artifacts/host. The page script is fit-host/desk-probe.js with
// fit-host/layout-faults.js; the launch and what it asks of the outside are
// shared with the page-host test (page-host/deskLaunch.ts).
// Needs the native build and an X server (scripts/test.d/45-fit-host.sh).
import assert from "node:assert/strict";
import { existsSync, readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { startStandIn, type StandIn } from "./harness/standIn";
import { hostArtifacts, launchDesk, newUser, probeBinary } from "./page-host/deskLaunch";
import { startMailbox, type Mailbox } from "./sessions-host/mailbox";

const SIZES = [
  [800, 600],
  [1400, 900],
] as const;
/** The screens the page script looks at, as their pictures are named. */
const SCREENS = [
  "home",
  "zoraz",
  "reride",
  "codex",
  "dedezav",
  "dozuzadoriz",
  "zuzudavedo",
  "zuzudavedo-editor",
  "dudezi",
  "dudezi-in-world-editor",
  "pda-wizard",
  "pda-scaena",
];

let service: StandIn;
let box: Mailbox;
const folders: string[] = [];

before(async () => {
  assert.ok(existsSync(probeBinary), `the host's test build is missing (${probeBinary}): build it first`);
  assert.ok(process.env.DISPLAY, "run under an X server (scripts/test.d/45-fit-host.sh)");
  [service, box] = await Promise.all([startStandIn(), startMailbox()]);
});
after(async () => {
  await Promise.allSettled([service?.stop(), box?.close()]);
  for (const folder of folders) rmSync(folder, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
});

test(
  "every screen's controls fit the window at 800x600 and 1400x900, none over another",
  { timeout: 300_000 },
  async () => {
    const user = newUser("fit", folders);
    user.chooseWorkspace(join(user.home, "workspace"));
    const lines = await launchDesk({
      label: "fit",
      phase: "fit",
      user,
      keyring: "unlocked",
      script: "fit-host/desk-probe.js",
      helpers: ["fit-host/layout-faults.js"],
      settings: { sizes: SIZES },
      service,
      box,
    });
    for (const [width, height] of SIZES) {
      for (const screen of SCREENS) {
        const name = `fit-${screen}-${width}x${height}`;
        assert.ok(
          lines.some((line) => line.startsWith(`ok   ${width}x${height} ${screen}: every control`)),
          `${name} was looked at\n${lines.join("\n")}`,
        );
        const picture = readFileSync(join(hostArtifacts, `${name}.png`));
        assert.equal(picture.subarray(1, 4).toString(), "PNG", name);
        assert.deepEqual([picture.readUInt32BE(16), picture.readUInt32BE(20)], [width, height], name);
      }
    }
  },
);
