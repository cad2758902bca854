// Runs inside the real desktop host (its test build injects this script into
// the page): edits props with the page's own prop editor store against a
// workspace in the host's file scope — a paper prop with a picture made by
// the page's canvas (a web address refused), its preview decoded under the
// host's policy, saved, renamed and saved again, duplicated and deleted, undo
// back to the saved state, and a save into a folder the host refuses.
// Bundled by props-editing-host.desktop-e2e.ts with its folders fixed at build
// time; never part of the app.
import { Mesh, type MeshStandardMaterial } from "three";
import { readDir, readTextFile } from "../../../src/host/fs";
import { isDesktop } from "../../../src/host/isDesktop";
import { createFabricaPreview } from "../../../src/props/preview/fabricaPreview";
import { livePropTextureCount } from "../../../src/props/preview/propTextures";
import { disposeObjectTree } from "../../../src/props/shapes/primitiveMesh";
import { useFabricaStore } from "../../../src/props/store/useFabricaStore";
import { errorMessage, runScenario, settle, sleep } from "../../host-plugins/harness";

declare const __PROPS_EDITING_PROBE__: { workspace: string; refused: string };

const { workspace, refused } = __PROPS_EDITING_PROBE__;
const store = useFabricaStore.getState;
const folder = `${workspace}/fabricae`;

async function until(test: () => boolean, timeoutMs = 45_000): Promise<boolean> {
  const end = Date.now() + timeoutMs;
  while (!test()) {
    if (Date.now() > end) return false;
    await sleep(20);
  }
  return true;
}

async function propFiles(): Promise<string[]> {
  return (await readDir(folder)).map((entry) => entry.name).sort();
}

function redPicture(): string {
  const canvas = document.createElement("canvas");
  canvas.width = canvas.height = 8;
  const context = canvas.getContext("2d")!;
  context.fillStyle = "#ff0000";
  context.fillRect(0, 0, 8, 8);
  return canvas.toDataURL("image/png");
}

runScenario(async (probe) => {
  probe.check("runs inside the host", isDesktop());
  store().setWorkspace(workspace);
  probe.check(
    "an empty workspace lists no props",
    (await until(() => !store().prefabsLoading)) && store().prefabs.length === 0,
  );

  const picture = redPicture();
  await store().newFabrica("paper-meeple");
  store().setName("Banner of the Wind");
  store().setSideImage("front", picture);
  store().setSideImage("back", "https://example.invalid/back.png");
  const paper = store().current!.paper!;
  probe.check(
    "a picture from the page is taken and a web address refused with a reason",
    paper.front === picture &&
      paper.back === undefined &&
      /^The picture for the back side was not taken/.test(store().error ?? ""),
    { paper: Object.keys(paper), error: store().error },
  );

  const preview = createFabricaPreview(store().current!);
  const card = preview.getObjectByName("paper-display") as Mesh;
  const texture = (card.material as MeshStandardMaterial).map;
  const decoded = await until(() => Boolean(texture?.image));
  probe.check(
    "the front picture decodes under the host's policy",
    decoded && (texture?.image as { width?: number })?.width === 8,
  );
  disposeObjectTree(preview);
  probe.check("releasing the preview releases its picture", livePropTextureCount() === 0, livePropTextureCount());

  await store().savePrefab();
  const saved = store().current!;
  const [file] = await propFiles();
  const written = JSON.parse(await readTextFile(`${folder}/${file}`));
  probe.check(
    "the save writes the prop's file, lists it and leaves the prop clean",
    !store().isDirty &&
      store()
        .prefabs.map((p) => p.name)
        .join() === "Banner of the Wind" &&
      file === `banner-of-the-wind-${saved.id.slice(-8)}.fabrica` &&
      written.version === 1 &&
      written.fabrica.paper.front === picture,
    { file, dirty: store().isDirty },
  );

  store().updateSize({ height: 3 });
  store().undo();
  const cleanAtSave = !store().isDirty;
  store().redo();
  probe.check("undo back to the saved state is clean, redo past it dirty", cleanAtSave && store().isDirty);

  store().setName("Banner");
  await store().savePrefab();
  probe.check(
    "a renamed prop is saved under its new name only",
    (await propFiles()).join() === `banner-${saved.id.slice(-8)}.fabrica` && !store().isDirty,
    await propFiles(),
  );

  const original = store().prefabs[0];
  await store().duplicatePrefab(original);
  probe.check(
    "a duplicate is saved beside it and opened in the editor",
    (await propFiles()).length === 2 &&
      store().current?.name === "Banner (Copy)" &&
      store().context === "editing-prefab",
    await propFiles(),
  );
  await store().deletePrefab(original.id);
  probe.check(
    "deleting removes only its file",
    (await propFiles()).join() === `banner-copy-${store().current!.id.slice(-8)}.fabrica` &&
      store().prefabs.length === 1,
    await propFiles(),
  );

  // A prop read from a file goes back into its own workspace, whatever workspace is chosen since.
  store().setWorkspace(refused);
  await until(() => !store().prefabsLoading);
  store().updateSize({ height: 5 });
  await store().savePrefab();
  store().setWorkspace(workspace);
  await until(() => !store().prefabsLoading);
  const listed = store().prefabs.map((p) => `${p.name} ${p.size.height}`);
  probe.check(
    "a prop read from a file is saved into its own workspace after another is chosen",
    listed.join() === "Banner (Copy) 5" && !store().isDirty,
    listed,
  );

  // A new prop goes into the workspace chosen when it is saved.
  store().setWorkspace(refused);
  await until(() => !store().prefabsLoading);
  await store().newFabrica("paper-object");
  store().updateSize({ height: 4 });
  const outcome = await settle(store().savePrefab());
  probe.check(
    "a save into a folder the host refuses is passed on and the prop stays dirty",
    outcome.error !== undefined && store().isDirty,
    outcome.error === undefined ? "saved" : errorMessage(outcome.error),
  );
  probe.check("nothing was written outside the workspace", (await propFiles()).length === 1);
});
