// Runs inside the desktop host's test build for bench/props-mesh.sh: saves
// one prop into a "fabricae" folder that already holds 200 props of about
// 1 MB each, over the host's real fs plugin, and reports the times. Bundled
// with the workspace path fixed at build time; never part of the app.
import { saveFabricaFile } from "../apps/saphel/src/props/fabricaFiles";
import { createFabricaRecord } from "../apps/saphel/src/props/fabricaRecord";
import { createChecks, report } from "../apps/saphel/tests/e2e/host-probe-page";

declare const __WORKSPACE__: string;

async function run() {
  console.log = () => {};
  const { results, check } = createChecks();
  try {
    const record = createFabricaRecord("sculpted-object");
    record.name = "Bench Crate";
    const times: number[] = [];
    for (let i = 0; i < 7; i++) {
      if (i === 4) record.name = "Bench Crate Renamed";
      const start = performance.now();
      await saveFabricaFile(__WORKSPACE__, record);
      times.push(performance.now() - start);
    }
    check("save times", times.length === 7, times);
  } catch (error) {
    check("save", false, String(error));
  }
  report({ type: "done", results });
}

void run();
