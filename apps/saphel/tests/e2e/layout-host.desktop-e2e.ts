// Layouts live only in the page's memory: inside the real desktop host under
// Xvfb, closing the window as its close button does first asks the page, and
// with a layout document the page asks to stay, so the user is asked. The
// test build answers in the user's place: "stay" (the window must stay open),
// then, at the next close, "close". Without a layout the window closes at once.
// Needs the native build (scripts/build.sh). Run: scripts/test.d/78-layout-host.sh
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { assertHostBuilt, bundleProbe, runProbe } from "./host-probe";

type Phase = "layout" | "empty";

let work = "";
const runs = {} as Record<Phase, ReturnType<typeof runProbe>>;

before(async () => {
  assertHostBuilt();
  work = mkdtempSync(join(tmpdir(), "saphel-layout-host-"));
  for (const phase of ["layout", "empty"] as const) {
    const probe = await bundleProbe({
      entry: join("layout-host", "probe.ts"),
      name: "saphelLayoutProbe",
      outDir: join(work, `probe-${phase}`),
      define: { __LAYOUT_PHASE__: JSON.stringify(phase), "process.env.NODE_ENV": JSON.stringify("production") },
    });
    runs[phase] = runProbe(probe, { home: join(work, phase, "home"), work: join(work, phase) });
    if (process.env.SAPHEL_SHOW_HOST_OUTPUT) console.log(runs[phase].stdout, runs[phase].stderr);
  }
});

after(() => {
  if (work) rmSync(work, { recursive: true, force: true });
});

// The findings and questions of a run, without their details; the probe's
// own checks of the window (title, size, icon…) only need to pass.
const lines = (run: ReturnType<typeof runProbe>): string[] => {
  const found = run.stdout
    .split("\n")
    .filter((l) => /^(ok {2}|FAIL|close question)/.test(l))
    .map((l) => l.split(" — ")[0]!);
  assert.deepEqual(
    found.filter((l) => l.startsWith("FAIL")),
    [],
    `host output:\n${run.stdout}`,
  );
  return found.filter((l) => !/^ok +(window |the window's first frame)/.test(l));
};

describe("closing the desktop window with layouts in memory", () => {
  it("asks first: told to stay, the window stays open; told to close, it closes", () => {
    const run = runs.layout;
    assert.equal(run.status, 0, `host output:\n${run.stdout}\n${run.stderr}`);
    assert.deepEqual(lines(run), [
      "ok   the page holds layout document",
      "close question 1 answered stay",
      "ok   the window stays open when the user stays",
      "close question 2 answered close",
    ]);
  });

  it("closes at once without a layout", () => {
    const run = runs.empty;
    assert.equal(run.status, 0, `host output:\n${run.stdout}\n${run.stderr}`);
    assert.deepEqual(lines(run), ["ok   the page holds no layout document"]);
  });
});
