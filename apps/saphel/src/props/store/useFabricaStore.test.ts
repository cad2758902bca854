// The prop editor's store: history, dirty state, edits, the meshes it keeps
// in a scene, and the prop library against a real workspace folder.
import { existsSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { Mesh, Scene, type MeshStandardMaterial } from "three";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { tempWorkspaceForEachTest } from "../../workspace/testing/tempWorkspace";
import { DESKTOP_ONLY } from "../fabricaFiles";
import { createFabricaRecord, type FabricaRecord } from "../fabricaRecord";
import { livePropTextureCount } from "../preview/propTextures";
import { installHost } from "../../host/testing/fakeHost";
import { holdCalls } from "../../host/testing/heldCalls";
import type { NewPrimitive } from "./fabricaState";
import { useFabricaStore } from "./useFabricaStore";

// The inflation module cannot load here; a store test with it loaded is teddyLoad.test.ts.
vi.mock("../../sketch/teddyModule", () => ({
  loadTeddyModule: () => Promise.reject(new Error("no inflation module here")),
}));

const ws = tempWorkspaceForEachTest("saphel-fabrica-store-");
const store = useFabricaStore.getState;

const PNG =
  "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYGBgAAAABQABpfZFQAAAAABJRU5ErkJggg==";
const GIF = "data:image/gif;base64,R0lGODlhAQABAAAAACw=";
const cube = (extra: Partial<NewPrimitive> = {}): NewPrimitive => ({
  type: "cube",
  operation: "union",
  position: [0, 0.5, 0],
  rotation: [0, 0, 0],
  scale: [1, 1, 1],
  color: "#4a90d9",
  ...extra,
});
/** Opens the workspace and waits for its listing. */
async function openWorkspace(path: string) {
  store().setWorkspace(path);
  await vi.waitFor(() => expect(store().prefabsLoading).toBe(false));
}
const lengths = () => store().history.map((r) => r.size.length);

beforeEach(() => {
  useFabricaStore.setState(useFabricaStore.getInitialState(), true);
  vi.spyOn(console, "log").mockImplementation(() => {});
});

describe("history", () => {
  it("keeps the last 50 snapshots of 60 edits and undoes back to the oldest kept one", async () => {
    await store().newFabrica("paper-object");
    for (let i = 1; i <= 60; i++) store().updateSize({ length: i });
    expect(store().history).toHaveLength(50);
    expect(store().historyIndex).toBe(49);
    expect(lengths()).toEqual(Array.from({ length: 50 }, (_, i) => i + 11));
    for (let i = 0; i < 49; i++) store().undo();
    expect(store().historyIndex).toBe(0);
    expect(store().current!.size.length).toBe(11);
    store().undo();
    expect(store().historyIndex).toBe(0);
    expect(store().current!.size.length).toBe(11);
  });

  it("undoes to the second of three edits, redoes the third, and a new edit drops the redo branch", async () => {
    await store().newFabrica("paper-object");
    for (const length of [2, 3, 4]) store().updateSize({ length });
    store().undo();
    expect(store().current!.size.length).toBe(3);
    store().redo();
    expect(store().current!.size.length).toBe(4);
    store().redo();
    expect(store().historyIndex).toBe(3);

    store().undo();
    store().undo();
    store().updateSize({ width: 9 });
    expect(lengths()).toEqual([1, 2, 2]);
    expect(store().history[2].size.width).toBe(9);
    store().redo();
    expect(store().current!.size).toEqual({ length: 2, width: 9, height: 2 });
  });

  it("keeps a typed name and description through undo and redo of shape edits", async () => {
    await store().newFabrica("sculpted-object");
    store().setName("Watchtower");
    store().addPrimitive(cube());
    store().setDescription("Stone, three floors");
    store().setName("Old watchtower");
    const historyBefore = store().history.length;
    expect(historyBefore).toBe(2);
    store().undo();
    expect(store().current!.sculpted!.primitives).toHaveLength(0);
    expect(store().current!.name).toBe("Old watchtower");
    expect(store().current!.description).toBe("Stone, three floors");
    store().redo();
    expect(store().current!.sculpted!.primitives).toHaveLength(1);
    expect(store().current!.name).toBe("Old watchtower");
    expect(store().current!.description).toBe("Stone, three floors");
  });

  it("gives the live record objects of its own, never one of a snapshot", async () => {
    await store().newFabrica("sculpted-object");
    store().addPrimitive(cube());
    store().undo();
    store().redo();
    const { current, history, historyIndex } = store();
    expect(current).toEqual(history[historyIndex]);
    expect(current).not.toBe(history[historyIndex]);
    expect(current!.sculpted!.primitives[0]).not.toBe(history[historyIndex].sculpted!.primitives[0]);
    expect(current!.sculpted!.primitives[0].position).not.toBe(history[historyIndex].sculpted!.primitives[0].position);
  });

  it("records nothing for an edit that changes nothing", async () => {
    await store().newFabrica("sculpted-object");
    const id = store().addPrimitive(cube())!;
    store().updatePrimitive(id, { position: [0, 0.5, 0], scale: [1, 1, 1] });
    store().updateSize({ length: store().current!.size.length });
    store().paintPrimitive(id, "#4a90d9");
    expect(store().history).toHaveLength(2);
    store().updatePrimitive(id, { scale: [1.5, 1, 1] });
    expect(store().history).toHaveLength(3);
  });
});

describe("dirty state", async () => {
  const saves: Array<[string, () => Promise<unknown> | unknown]> = [
    ["markClean", () => store().markClean()],
    ["saveFabrica", () => store().saveFabrica()],
    ["savePrefab", () => store().savePrefab()],
  ];
  it.each(saves)("after %s, undo makes the prop dirty and redo back to the saved state clean", async (_, save) => {
    await openWorkspace(ws.root);
    await store().newFabrica("paper-object");
    expect(store().isDirty).toBe(false);
    store().updateSize({ length: 2 });
    expect(store().isDirty).toBe(true);
    await save();
    expect(store().isDirty).toBe(false);
    store().undo();
    expect(store().isDirty).toBe(true);
    store().redo();
    expect(store().isDirty).toBe(false);
  });

  it("marks a typed name dirty without a history step, until the next save", async () => {
    await store().newFabrica("paper-object");
    store().setName("Banner");
    expect(store().history).toHaveLength(1);
    expect(store().isDirty).toBe(true);
    store().markClean();
    expect(store().isDirty).toBe(false);
    store().updateSize({ height: 3 });
    store().undo();
    expect(store().isDirty).toBe(false);
  });

  it("stays dirty when the saved state falls out of the history", async () => {
    await store().newFabrica("paper-object");
    store().updateSize({ length: 2 });
    store().markClean();
    store().undo();
    store().updateSize({ length: 5 });
    expect(store().isDirty).toBe(true);
    store().undo();
    expect(store().isDirty).toBe(true);
  });

  it("keeps an edit made while the file is written unsaved, and the file holds the state at the save", async () => {
    await openWorkspace(ws.root);
    await store().newFabrica("paper-object");
    store().updateSize({ length: 2 });
    const saving = store().savePrefab();
    store().updateSize({ length: 7 });
    await saving;
    expect(store().isDirty).toBe(true);
    const folder = join(ws.root, "fabricae");
    const [file] = readdirSync(folder);
    expect(JSON.parse(readFileSync(join(folder, file), "utf8")).fabrica.size.length).toBe(2);
    store().undo();
    expect(store().isDirty).toBe(false);
  });
});

describe("edits", () => {
  it("adds primitives only to sculpted props, with a fresh id that is selected", async () => {
    await store().newFabrica("paper-meeple");
    expect(store().addPrimitive(cube())).toBeNull();
    expect(store().history).toHaveLength(1);

    await store().newFabrica("sculpted-meeple");
    const id = store().addPrimitive(cube({ position: [1, 0.5, 0], scale: [2, 1, 1] }))!;
    expect(id).toMatch(/^prim_\d+_[0-9a-z]{1,9}$/);
    expect(store().selectedPrimitiveId).toBe(id);
    expect(store().current!.size).toEqual({ length: 2, width: 1, height: 1 });
  });

  it("clears the selection when the selected primitive is removed or undone away, and keeps it otherwise", async () => {
    await store().newFabrica("sculpted-object");
    const a = store().addPrimitive(cube())!;
    const b = store().addPrimitive(cube({ position: [2, 0.5, 0] }))!;
    store().removePrimitive(a);
    expect(store().selectedPrimitiveId).toBe(b);
    store().removePrimitive(b);
    expect(store().selectedPrimitiveId).toBeNull();
    store().undo();
    store().selectPrimitive(b);
    store().undo();
    expect(store().selectedPrimitiveId).toBe(b);
    store().undo();
    expect(store().current!.sculpted!.primitives.map((p) => p.id)).toEqual([a]);
    expect(store().selectedPrimitiveId).toBeNull();
  });

  it.each([
    ["a secure web address", "https://example.com/face.png"],
    ["a web address", "http://127.0.0.1:9/face.png"],
    ["an SVG picture", "data:image/svg+xml;base64,PHN2Zz4="],
    ["a page", "data:text/html;base64,PHNjcmlwdD4="],
  ])("refuses %s as a side's picture and says why", async (_, image) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    await store().newFabrica("paper-meeple");
    store().setSideImage("front", image);
    expect(store().current!.paper).toEqual({ front: null });
    expect(store().history).toHaveLength(1);
    expect(store().error).toMatch(/^The picture for the front side was not taken: only PNG, JPEG, WebP or GIF/);
    store().setSideImage("front", GIF);
    expect(store().current!.paper!.front).toBe(GIF);
    expect(store().error).toBeNull();
  });

  it("hands out the pictures that are data URLs, by side, when the prop is exported", async () => {
    const record = createFabricaRecord("paper-meeple");
    record.paper = { front: PNG, back: "https://example.com/back.png" };
    await store().loadFabrica(record);
    store().setName("Knight");
    const exported = store().saveFabrica()!;
    expect(exported.version).toBe(1);
    expect(exported.assets).toEqual({ front_image: PNG });
    expect(exported.fabrica.name).toBe("Knight");
    expect(store().isDirty).toBe(false);
  });

  it("refuses a primitive beyond the most a prop file may hold", async () => {
    const record = createFabricaRecord("sculpted-object");
    record.sculpted!.primitives = Array.from({ length: 256 }, (_, i) => ({ ...cube(), id: `prim_1_${i}` }));
    await store().loadFabrica(record);
    expect(store().addPrimitive(cube())).toBeNull();
    expect(store().current!.sculpted!.primitives).toHaveLength(256);
    expect(store().error).toBe("A fabrica holds at most 256 primitives");
  });
});

describe("meshes in the editor's scene", () => {
  const named = (scene: Scene, name: string) => scene.children.filter((c) => c.name === name);

  it("keeps one prop group and one base in the scene, the model standing on the base", async () => {
    const scene = new Scene();
    store().setScene(scene, null);
    await store().newFabrica("sculpted-meeple");
    const id = store().addPrimitive(cube())!;
    store().updateMeepleData({ baseHeight: 0.3, baseShape: "square" });
    expect(named(scene, "fabrica")).toHaveLength(1);
    expect(named(scene, "meeple-base")).toHaveLength(1);
    const group = store().fabricaMesh!;
    expect(group.position.y).toBeCloseTo(0.3);
    expect(group.getObjectByName(id)).toBeInstanceOf(Mesh);
    const base = store().baseMesh!;
    expect(base.position.y).toBeCloseTo(0.15);
    expect(base.geometry.type).toBe("BoxGeometry");
    expect((base.material as MeshStandardMaterial).transparent).toBe(false);

    await store().newFabrica("sculpted-object");
    expect(named(scene, "meeple-base")).toHaveLength(0);
    expect(named(scene, "fabrica")).toHaveLength(1);
  });

  it("shows a placeholder and tells why when a shape cannot be built, and never throws", async () => {
    const scene = new Scene();
    store().setScene(scene, null);
    await store().newFabrica("sculpted-object");
    vi.spyOn(console, "error").mockImplementation(() => {});
    const cubeId = store().addPrimitive(cube())!;
    let teddyId = "";
    expect(() => {
      teddyId = store().addPrimitive(
        cube({ type: "teddy", teddyPath: "M0.0000 0.0000 L1.0000 0.0000 L0.0000 1.0000 Z" }),
      )!;
    }).not.toThrow();
    expect(store().current!.sculpted!.primitives.map((p) => p.id)).toEqual([cubeId, teddyId]);
    const placeholder = store().fabricaMesh!.getObjectByName(teddyId)!;
    expect(placeholder.userData.placeholder).toBe(true);
    expect(store().fabricaMesh!.getObjectByName(cubeId)!.userData.placeholder).toBeUndefined();
    expect(store().meshError).toBe(`A shape could not be built: teddy ${teddyId}: Teddy WASM not loaded`);
    // Loading the module was tried; its failure is what the editor shows.
    await vi.waitFor(() =>
      expect(store().meshError).toBe("The sketched shapes could not be built: no inflation module here"),
    );

    expect(() => store().undo()).not.toThrow();
    expect(store().meshError).toBeNull();
  });

  it("recolours a painted primitive's mesh in place", async () => {
    const scene = new Scene();
    store().setScene(scene, null);
    await store().newFabrica("sculpted-object");
    const id = store().addPrimitive(cube())!;
    const group = store().fabricaMesh!;
    store().paintPrimitive(id, "#ff0000");
    expect(store().fabricaMesh).toBe(group);
    expect(((group.getObjectByName(id) as Mesh).material as MeshStandardMaterial).color.getHexString()).toBe("ff0000");
    expect(store().current!.sculpted!.primitives[0].color).toBe("#ff0000");
  });

  it("shares each picture between sides and rebuilds, and releases it with the meshes", async () => {
    const scene = new Scene();
    store().setScene(scene, null);
    await store().newFabrica("paper-meeple");
    store().setSideImage("front", PNG);
    store().setSideImage("top", GIF);
    for (let i = 1; i <= 20; i++) store().updateSize({ height: 1 + i / 10 });
    expect(livePropTextureCount()).toBe(2);
    store().setSideImage("top", null);
    expect(livePropTextureCount()).toBe(1);
    await store().newFabrica("sculpted-object");
    expect(livePropTextureCount()).toBe(0);
  });

  it("moves its meshes to a new scene and leaves the old one empty", async () => {
    const first = new Scene();
    const second = new Scene();
    store().setScene(first, null);
    await store().newFabrica("paper-meeple");
    store().setSideImage("front", PNG);
    store().setScene(second, null);
    expect(first.children).toHaveLength(0);
    expect(second.children.map((c) => c.name).sort()).toEqual(["fabrica", "meeple-base"]);
    store().setScene(null, null);
    expect(second.children).toHaveLength(0);
    expect(livePropTextureCount()).toBe(0);
  });
});

describe("library", () => {
  const fileNames = () => {
    const folder = join(ws.root, "fabricae");
    return existsSync(folder) ? readdirSync(folder).sort() : [];
  };
  const open = (name: string): FabricaRecord => {
    const record = createFabricaRecord("sculpted-object");
    record.name = name;
    return record;
  };

  it("saves, lists, duplicates and deletes props in the workspace", async () => {
    await openWorkspace(ws.root);
    await store().loadFabrica(open("Crate"));
    await store().savePrefab();
    expect(store().prefabs.map((p) => p.name)).toEqual(["Crate"]);
    const original = store().prefabs[0];

    await store().duplicatePrefab(original);
    expect(store().context).toBe("editing-prefab");
    expect(store().current!.name).toBe("Crate (Copy)");
    expect(store().current!.id).not.toBe(original.id);
    expect(store().history).toHaveLength(1);
    expect(
      store()
        .prefabs.map((p) => p.name)
        .sort(),
    ).toEqual(["Crate", "Crate (Copy)"]);
    expect(fileNames()).toHaveLength(2);

    vi.spyOn(console, "error").mockImplementation(() => {});
    await store().deletePrefab(original.id);
    expect(store().prefabs.map((p) => p.name)).toEqual(["Crate (Copy)"]);
    expect(fileNames()).toHaveLength(1);
    await expect(store().deletePrefab(original.id)).rejects.toThrow(`No file of the fabrica ${original.id}`);
  });

  it("passes a failed save on and stays dirty", async () => {
    await openWorkspace(ws.root);
    await store().loadFabrica(open("Crate"));
    store().updateSize({ length: 3 });
    const restore = installHost(undefined);
    vi.spyOn(console, "error").mockImplementation(() => {});
    try {
      await expect(store().savePrefab()).rejects.toThrow(DESKTOP_ONLY);
    } finally {
      restore();
    }
    expect(store().isDirty).toBe(true);
    expect(console.error).toHaveBeenCalledWith("Failed to save prefab:", expect.any(Error));
  });

  it("empties the list without the disk when the workspace goes, and the latest workspace's listing wins", async () => {
    await openWorkspace(ws.root);
    await store().loadFabrica(open("Crate"));
    await store().savePrefab();
    const calls = ws.host.calls.length;
    store().setWorkspace(null);
    expect(store().prefabs).toEqual([]);
    expect(ws.host.calls.length).toBe(calls);

    store().setWorkspace(ws.root);
    store().setWorkspace(join(ws.home, "Other"));
    await vi.waitFor(() => expect(store().prefabsLoading).toBe(false));
    // The first workspace's listing has ended too, and changed nothing.
    await ws.host.settled();
    expect(store().prefabs).toEqual([]);
  });

  it("opens a prop as its file holds it now; a broken file opens nowhere and is never written", async () => {
    await openWorkspace(ws.root);
    await store().loadFabrica(open("Crate"));
    await store().savePrefab();
    const [name] = fileNames();
    const path = join(ws.root, "fabricae", name);
    const listed = store().prefabs[0];
    const held = JSON.parse(readFileSync(path, "utf8"));
    held.fabrica.name = "Crate as changed on disk";
    writeFileSync(path, JSON.stringify(held));

    expect(await store().openFabrica(listed.id)).toBe(true);
    expect(store().current!.name).toBe("Crate as changed on disk");
    expect(store().isDirty).toBe(false);

    const broken = '{"version":1,"fabrica":{"id":"' + listed.id + '","name":';
    writeFileSync(path, broken);
    await expect(store().closeFabrica()).resolves.toBe(true);
    await expect(store().openFabrica(listed.id)).rejects.toThrow(`${name} could not be opened`);
    expect(store().current).toBeNull();
    expect(store().fabricaStatus()).toMatchObject({ status: "failed", key: { id: listed.id } });
    store().setName("Typed after the failure");
    store().updateSize({ length: 7 });
    await store().savePrefab();
    expect(readFileSync(path, "utf8")).toBe(broken);
    expect(fileNames()).toEqual([name]);
  });

  it("reads a prop again only after its save in flight, and shows what that save wrote", async () => {
    await openWorkspace(ws.root);
    await store().loadFabrica(open("Crate"));
    await store().savePrefab();
    const id = store().current!.id;
    store().updateSize({ length: 4 });
    const writes = holdCalls(ws.host, "plugin:fs|write_text_file");
    const saving = store().savePrefab();
    await writes.untilWaiting();
    const reopening = store().openFabrica(id);
    writes.release();
    await Promise.all([saving, reopening]);
    expect(store().current!.size.length).toBe(4);
    expect(store().isDirty).toBe(false);
  });

  it("moves through the editing contexts and keeps a copy of the place of an in-world edit", async () => {
    const scene = new Scene();
    store().setScene(scene, null);
    await store().newFabrica("sculpted-object");
    const point = { x: 1, y: 0, z: 2 };
    store().startInWorldEditing(point);
    point.x = 9;
    expect(store().context).toBe("editing-inworld");
    expect(store().inWorldPosition).toEqual({ x: 1, y: 0, z: 2 });
    const preview = new Mesh();
    scene.add(preview);
    useFabricaStore.setState({ inWorldPreviewMesh: preview });
    store().cancelInWorldEditing();
    expect(preview.parent).toBeNull();
    expect(store().current).toBeNull();
    expect(store().context).toBe("browser");
    expect(store().finishInWorldEditing()).toBeNull();
  });
});
