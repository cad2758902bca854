// Test-only page for the map sync browser tests and benchmark: the app's
// world store (with a scene and no renderer), its campaign folder in memory,
// and the real session store over the relay and the browser's WebRTC.
// Built by those tests themselves; never part of the app bundle.
import { BufferGeometry, Euler, PerspectiveCamera, Quaternion, Scene, Vector3, type Object3D } from "three";
import { useAppStore } from "../../../src/frame/apps/useAppStore";
import * as record from "../../../src/props/fabricaRecord";
import { normalizeClavisZoraz } from "../../../src/sessions/clavisZoraz";
import * as relay from "../../../src/sessions/relayRequests";
import { useP2PStore } from "../../../src/sessions/useP2PStore";
import * as contents from "../../../src/world/maps/mapContents";
import { packText, PACKING } from "../../../src/sessions/packedText";
import { packMapSnapshot, readPackedMapData } from "../../../src/world/sync/mapMessages";
import { snapshotBytes } from "../../../src/world/sync/gridBytes";
import { packBytes } from "../../../src/sessions/packedText";
import type { UnpackedData } from "../../../src/sessions/packedStream";
import { packBytesOffThread } from "../../../src/sessions/packWorker";
import { ChunkJoiner, framePayload } from "../../../src/sessions/messageChunking";
import { formatMapDocument } from "../../../src/world/maps/mapText";
import { useMundusStore } from "../../../src/world/store/useMundusStore";
import * as sync from "../../../src/world/sync/mapSync";
import { followSessionMap } from "../../../src/world/sync/sessionMapFollow";
import { useSharedMapStore } from "../../../src/world/sync/sharedMap";
import { useFabricaStore } from "../../../src/props/store/useFabricaStore";
import { clearSolidCache } from "../../../src/world/placement/solidCache";
import { createRoot, type Root } from "react-dom/client";
import { flushSync } from "react-dom";
import { useSettingsStore } from "../../../src/frame/settings/useSettingsStore";
import { usePersonaStore } from "../../../src/characters/store/usePersonaStore";
import { FabricatorScreen } from "../../../src/props/screens/FabricatorScreen";
import { useWorkspaceStore } from "../../../src/workspace/useWorkspaceStore";
import { memoryFsHost } from "./memoryFs";
import { noisePicture } from "./noisePicture";

// Read on every file call, so it only has to be in place before the first one.
const host = memoryFsHost();
window.__SAPHEL_HOST__ = host;

type FabulaRecord = Parameters<ReturnType<typeof useAppStore.getState>["hostFabula"]>[0];

function campaign(id: string, name: string): FabulaRecord {
  return {
    id,
    name,
    description: "",
    ownerId: "",
    fragmenta: [],
    members: [],
    createdAt: new Date().toISOString(),
    path: "",
  };
}

// The world as the view makes it, without drawing: a scene, a camera, a container.
const camera = new PerspectiveCamera(60, 4 / 3, 0.1, 1000);
camera.position.set(0, 40, 0.001);
camera.lookAt(0, 0, 0);
camera.updateMatrixWorld();
const container = document.getElementById("root")!;
container.style.cssText = "position:fixed;left:0;top:0;width:400px;height:300px";
// The gizmos need the view's element and camera controls; nothing is drawn.
const renderer = { domElement: container } as unknown as NonNullable<
  ReturnType<typeof useMundusStore.getState>["renderer"]
>;
const controls = { enabled: true, mouseButtons: {} } as unknown as NonNullable<
  ReturnType<typeof useMundusStore.getState>["controls"]
>;
useMundusStore.setState({
  scene: new Scene(),
  camera,
  container,
  renderer,
  controls,
  initialized: true,
  gridOverlay: false,
});
// What the prop panel does while a prop is edited in place: every change of the record rebuilds the preview.
useFabricaStore.subscribe((state, previous) => {
  if (state.current && state.current !== previous.current && useMundusStore.getState().editingPreview)
    useMundusStore.getState().updateEditingPreview(state.current);
});

let stopSync: () => void = () => {};
// ZUZUDAVEDO's screen, shown on demand over the world's element.
let propsRoot: { root: Root; element: HTMLElement } | null = null;
// As the shell does: a joined player follows the host's map whatever is shown.
followSessionMap();

/** A sculpted prop of a block less a ball; props of different `k` differ slightly in size. */
function twoPrimitiveProp(k: number) {
  const prop = record.createFabricaRecord("sculpted-object");
  prop.sculpted = {
    primitives: [
      {
        id: "prim_1_a",
        type: "cube",
        operation: "union",
        position: [0, 0.5, 0],
        rotation: [0, 0, 0],
        scale: [1 + (k % 10) * 0.01, 1, 1 + Math.floor(k / 10) * 0.001],
        color: "#996633",
      },
      {
        id: "prim_1_b",
        type: "sphere",
        operation: "subtract",
        position: [0.4, 0.8, 0],
        rotation: [0, 0, 0],
        scale: [0.8, 0.8, 0.8],
        color: "#996633",
      },
    ],
  };
  return prop;
}

/**
 * Until the map holds n props, each showing its solid. Props seen with their
 * solids are not looked at again, so the check stays small beside what it measures.
 */
function allSolids(n: number): Promise<void> {
  return new Promise<void>((resolve) => {
    const done = new WeakSet<object>();
    const check = () => {
      const all = [...useMundusStore.getState().fabricae.values()];
      for (const e of all) if (!done.has(e.mesh) && e.mesh.getObjectByName("csg-result")) done.add(e.mesh);
      if (all.length === n && all.every((e) => done.has(e.mesh))) resolve();
      else setTimeout(check, 5);
    };
    check();
  });
}

const api = {
  world: useMundusStore,
  disk: host,
  /** Map files a benchmark keeps out of the page's heap, as the desktop host does: each write's blob, by path. */
  mapBlobs: new Map<string, Blob[]>(),
  personae: usePersonaStore,
  /** The workspace folder the prop and persona files live in, as choosing it in the app sets it. */
  useWorkspace(path: string): void {
    useWorkspaceStore.setState({ workspacePath: path });
    useSettingsStore.setState({ workspacePath: path });
  },
  /** Shows ZUZUDAVEDO's screen (the app opened); false hides it (another app chosen). */
  showProps(shown: boolean): void {
    flushSync(() => {
      propsRoot?.root.unmount();
      propsRoot?.element.remove();
      propsRoot = null;
      if (!shown) return;
      const element = document.createElement("div");
      element.style.cssText = "position:fixed;inset:0;background:#222";
      document.body.append(element);
      propsRoot = { root: createRoot(element), element };
      propsRoot.root.render(<FabricatorScreen />);
    });
  },
  /** What the world screen does when its view goes and a new one starts: the new view's bare tile, then the open map anew. */
  restartView(): Promise<void> {
    const open = useMundusStore.getState().currentMap;
    useMundusStore.getState().dispose();
    useMundusStore.setState({ scene: new Scene(), camera, container, renderer, controls, initialized: true });
    useMundusStore.getState().addTile(0, 0);
    return open ? useMundusStore.getState().loadMapById(open.id) : Promise.resolve();
  },
  /** The open map as its file would hold it, props without their ids (new on every opening). */
  shownMap(): string {
    const document = contents.buildMapDocument(useMundusStore.getState());
    if (!document) return "";
    return JSON.stringify({
      tiles: document.tiles,
      fabricae: document.fabricae.map((f) => ({ ...(f as object), id: undefined })),
    });
  },
  fileMap(path: string): string {
    const document = JSON.parse(host.files.get(path) ?? "null");
    if (!document) return "";
    return JSON.stringify({
      tiles: document.tiles,
      fabricae: document.fabricae.map((f: { id: string }) => ({ ...f, id: undefined })),
    });
  },
  files: () => Object.fromEntries(host.files),
  /** The text the open map's file should hold as the map is shown now. */
  expectedText(): string {
    const document = contents.buildMapDocument(useMundusStore.getState());
    return document ? formatMapDocument(document) : "";
  },
  async host(peerId: string, name: string, fabulaId: string): Promise<string> {
    useP2PStore.getState().setPeerInfo(peerId, name);
    const fabula = campaign(fabulaId, `Campaign ${fabulaId}`);
    const code = await relay.requestClavisZoraz(fabula, { id: peerId, name });
    useAppStore.getState().hostFabula(fabula, code);
    await useP2PStore.getState().host(code);
    return code;
  },
  async join(peerId: string, name: string, typed: string): Promise<string> {
    useP2PStore.getState().setPeerInfo(peerId, name);
    const code = normalizeClavisZoraz(typed)!;
    const answer = await relay.validateClavisZoraz(code);
    if (answer.kind !== "valid") return answer.kind;
    useAppStore.getState().joinFabula(campaign(answer.fabula_id ?? code, `Session ${code}`), answer.host_id ?? "host");
    await useP2PStore.getState().join(code);
    return "joined";
  },
  /** What the world screen does when it opens during a session. */
  startSync(): void {
    stopSync();
    stopSync = sync.installMapSync(
      useP2PStore.getState().manager,
      useAppStore.getState().connection.status,
      useMundusStore,
    );
  },
  /** Why the last map the host shared could not be read, as the player's screen says it; null when it was. */
  sharedMapFailure: () => useSharedMapStore.getState().failure,
  /** The open map's "mundus:map-data" payload as sent now, with `change` made to what is taken first. */
  async packedMap(change: { name?: string; height?: [number, number] } = {}): Promise<unknown> {
    const capture = contents.captureMapSnapshot(useMundusStore.getState())!;
    if (change.name !== undefined) capture.records.metadata.name = change.name;
    if (change.height) capture.grids.heights[change.height[0]] = change.height[1];
    return JSON.parse((await packMapSnapshot(capture).ready).json);
  },
  /** The open map renamed, packed as its JSON text, as earlier versions sent it. */
  async textPackedMap(name: string): Promise<unknown> {
    const snapshot = useMundusStore.getState().mapSnapshot()!;
    return {
      packing: PACKING,
      data: await packText(JSON.stringify({ ...snapshot, metadata: { ...snapshot.metadata, name } })),
    };
  },
  connectedPeers: () => useP2PStore.getState().manager?.getConnectedPeers().length ?? 0,
  send(type: string, payload: unknown, to?: string): void {
    useP2PStore.getState().sendData(type, payload, to);
  },
  /** A 3 × 3 map sculpted and painted, with a picture token of about `pictureBytes` and a cube. */
  async sculptedMap(name: string, pictureBytes: number): Promise<string[]> {
    const s = () => useMundusStore.getState();
    await s().setFabulaPath("/home/gm/campaign");
    await s().newMap(name);
    for (let z = -1; z <= 1; z++) for (let x = -1; x <= 1; x++) s().addTile(x, z);
    for (let i = 0; i < 40; i++) s().modifyTerrain(-25 + i * 1.3, Math.sin(i) * 12, 0.6);
    s().paintTerrain(5, 5, "#aa3311");
    const token = record.createFabricaRecord("paper-meeple");
    token.name = "Picture token";
    token.paper = { front: pictureBytes > 0 ? noisePicture(pictureBytes) : null };
    const cube = record.createFabricaRecord("sculpted-object");
    cube.name = "Crate";
    return [s().placeFabrica(token, { x: 2, y: 0, z: 3 }, true), s().placeFabrica(cube, { x: -4, y: 0, z: 1 }, true)];
  },
  summary() {
    const state = useMundusStore.getState();
    const document = contents.buildMapDocument(state);
    return {
      name: state.currentMap?.name ?? null,
      tiles: JSON.stringify(document?.tiles ?? []),
      fabricae: [...state.fabricae.values()].map((e) => ({
        id: e.id,
        name: e.name,
        position: e.position,
        rotation: e.rotation,
        scale: e.scale,
        dataLength: e.fabricaData?.length ?? 0,
      })),
    };
  },
  fabricaRecord: record,
  fabrica: useFabricaStore,
  three: { BufferGeometry, Euler, Quaternion, Vector3 },
  /** Where an object's world position shows in the page. */
  screenPoint(object: Object3D): { x: number; y: number } {
    const point = object.getWorldPosition(new Vector3()).project(camera);
    return { x: ((point.x + 1) / 2) * 400, y: ((1 - point.y) / 2) * 300 };
  },
  /** Benchmark: a campaign with a map of n × n sculpted tiles. */
  async bigMap(name: string, n: number, strokes = 400): Promise<void> {
    const s = () => useMundusStore.getState();
    await s().setFabulaPath("/home/gm/campaign");
    await s().newMap(name);
    const half = Math.floor(n / 2);
    for (let z = 0; z < n; z++) for (let x = 0; x < n; x++) s().addTile(x - half, z - half);
    for (let i = 0; i < strokes; i++) s().modifyTerrain(Math.sin(i) * 20 * half, Math.cos(i * 1.3) * 20 * half, 0.8);
    if (strokes === 0) {
      // Rolling ground everywhere, as a sculpted map's heights are written (each grid point its own decimal).
      for (const tile of s().tiles.values())
        for (let p = 0; p < tile.heights.length; p++)
          tile.heights[p] = Math.sin(tile.x * 1.7 + p * 0.013) * Math.cos(tile.z * 0.9 + p * 0.007) * 2.5;
      s()._publishTiles();
    }
    // A host's map is on disk long before players join: its save is not part of what they wait for.
    await s().flushPendingSave();
  },
  /** Benchmark: ms to take the open map for a save (its grids copied), and to make its whole text on this thread. */
  saveSteps(): { capture: number; wholeText: number } {
    const state = useMundusStore.getState();
    const start = performance.now();
    contents.captureMap(state);
    const captured = performance.now();
    formatMapDocument(contents.buildMapDocument(state)!);
    return { capture: captured - start, wholeText: performance.now() - captured };
  },
  /**
   * Benchmark: ms of each step a map takes from the host's world to a
   * player's, but the wire, all on this page: on the host taking the
   * snapshot, its bytes, gzip and base64, cutting the frames; on a player
   * reading each frame and unpacking the data as they come (base64 and
   * gunzip), the gunzip's last piece, reading and checking the bytes, and showing
   * the map (last: it replaces this page's map with the one received).
   */
  async syncPhases(): Promise<Record<string, number>> {
    const ms: Record<string, number> = {};
    let t = performance.now();
    const lap = (name: string) => {
      const now = performance.now();
      ms[name] = now - t;
      t = now;
    };
    const capture = contents.captureMapSnapshot(useMundusStore.getState())!;
    lap("host: snapshot");
    const bytes = snapshotBytes(capture);
    lap("host: bytes");
    const data = await packBytes(bytes);
    lap("host: gzip and base64");
    await packBytesOffThread(() => snapshotBytes(capture));
    lap("host: bytes, gzip and base64 in a worker, from its start");
    const json = JSON.stringify({ packing: "gzip-base64-grids", data });
    const cut = framePayload(json, "gm", () => crypto.randomUUID());
    const frames = [
      `{"type":"chunk","from":"gm","payload":{"id":"${cut.id}","index":0,"count":${cut.frames.length + 1},"data":${JSON.stringify('{"type":"mundus:map-data","from":"gm","payload":')}}}`,
      ...cut.frames,
    ];
    lap("host: frames");
    // A player unpacks the data as the frames come, each in a task of its
    // own as from the channel: on the wire that part is spread between them.
    const joiner = new ChunkJoiner();
    const nextTask = new MessageChannel();
    let envelope: unknown = null;
    for (const frame of frames) {
      const joined = joiner.accept((JSON.parse(frame) as { payload: unknown }).payload);
      if (joined.kind === "envelope") envelope = joined.envelope;
      await new Promise((resolve) => {
        nextTask.port1.onmessage = resolve;
        nextTask.port2.postMessage(null);
      });
    }
    nextTask.port1.close();
    lap("player: frames read, base64 and gunzip as they come");
    const { payload } = envelope as { payload: { packing: string; data: UnpackedData } };
    await payload.data.bytes;
    lap("player: the gunzip's last piece");
    const map = await readPackedMapData(payload);
    lap("player: bytes read and checked");
    await useMundusStore.getState().applyMapSnapshot(map);
    lap("player: map shown, the tiles nearest the camera made");
    await new Promise<void>((resolve) => {
      if (!useMundusStore.getState()._tileMeshesWaiting) resolve();
      const stop = useMundusStore.subscribe((state) => {
        if (state._tileMeshesWaiting) return;
        stop();
        resolve();
      });
    });
    lap("player: the other tiles made, in short tasks");
    return ms;
  },
  /**
   * Benchmark: the largest buffered amount of the host's channels, sampled
   * every few ms until stopped, and the characters sent on them meanwhile.
   */
  sampleBuffered(): () => {
    peak: number;
    sent: number;
    firstFrameAt: number;
    lastFrameAt: number;
    longestTaskMs: number;
  } {
    let peak = 0;
    let sent = 0;
    // When the first and the last frame of a whole message left (ms since the epoch).
    let firstFrameAt = 0;
    let lastFrameAt = 0;
    // The page's longest task meanwhile: while it runs, the host answers no peer.
    let longestTaskMs = 0;
    const tasks = new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) longestTaskMs = Math.max(longestTaskMs, entry.duration);
    });
    tasks.observe({ type: "longtask" });
    const prototype = RTCDataChannel.prototype;
    const send = Object.getOwnPropertyDescriptor(prototype, "send")!;
    Object.defineProperty(prototype, "send", {
      ...send,
      value(this: RTCDataChannel, data: string) {
        sent += data.length;
        if (data.length > 60_000) {
          lastFrameAt = performance.timeOrigin + performance.now();
          firstFrameAt ||= lastFrameAt;
        }
        return (send.value as (data: string) => void).call(this, data);
      },
    });
    const timer = setInterval(() => {
      for (const channel of useP2PStore.getState().manager?.dataChannels.values() ?? [])
        peak = Math.max(peak, channel.bufferedAmount ?? 0);
    }, 2);
    return () => {
      clearInterval(timer);
      Object.defineProperty(prototype, "send", send);
      for (const entry of tasks.takeRecords()) longestTaskMs = Math.max(longestTaskMs, entry.duration);
      tasks.disconnect();
      return { peak, sent, firstFrameAt, lastFrameAt, longestTaskMs };
    };
  },
  /**
   * Benchmark: n placed props of two primitives (copies of one prop, or n
   * distinct props) with their solids, saved; the solids kept are then
   * forgotten, for `solidsAfterLoad` to load the map anew.
   */
  async propsToLoad(n: number, distinct = false): Promise<void> {
    const s = () => useMundusStore.getState();
    // Props of an earlier run go first: the map holds these n alone.
    for (const id of [...s().fabricae.keys()]) s().removeFabrica(id);
    for (let i = 0; i < n; i++)
      s().placeFabrica(
        twoPrimitiveProp(distinct ? i : 0),
        { x: (i % 10) * 3 - 15, y: 0, z: Math.floor(i / 10) * 3 - 15 },
        true,
      );
    // The placements' own solids first, so none of them is still being built when the map loads again.
    await allSolids(n);
    await s().saveCurrentMap();
    clearSolidCache();
  },
  /**
   * Benchmark: the map of `propsToLoad` loaded anew. Answers ms from the load
   * until every prop shows its solid; the longest page task from the first
   * prop placed until then; and the longest before it, while the file was
   * read and the tiles made (0: none of 50 ms or more).
   */
  async solidsAfterLoad(): Promise<{ ms: number; longestTaskMs: number; longestBeforePropsMs: number }> {
    const s = () => useMundusStore.getState();
    const n = s().fabricae.size;
    // The map's own auto-save (its serialisation on the page thread) is left out of this figure: it is measured apart.
    const autoSave = s()._autoSave;
    useMundusStore.setState({ _autoSave: () => {} });
    try {
      const tasks: PerformanceEntry[] = [];
      const observer = new PerformanceObserver((list) => tasks.push(...list.getEntries()));
      observer.observe({ type: "longtask" });
      // When the first prop is placed, once the earlier ones are cleared: tasks before it read the file and made the tiles.
      let cleared = false;
      let placingFrom = Infinity;
      const unsubscribe = useMundusStore.subscribe((state) => {
        cleared ||= state.fabricae.size === 0;
        if (cleared && placingFrom === Infinity && state.fabricae.size > 0) placingFrom = performance.now();
      });
      const start = performance.now();
      await s().loadMapById(s().currentMap!.id);
      await allSolids(n);
      const ms = performance.now() - start;
      unsubscribe();
      tasks.push(...observer.takeRecords());
      observer.disconnect();
      const longest = (list: PerformanceEntry[]) => Math.max(0, ...list.map((entry) => entry.duration));
      const placing = tasks.filter((entry) => entry.startTime + entry.duration > placingFrom);
      const before = tasks.filter((entry) => entry.startTime + entry.duration <= placingFrom);
      return { ms, longestTaskMs: longest(placing), longestBeforePropsMs: longest(before) };
    } finally {
      useMundusStore.setState({ _autoSave: autoSave });
    }
  },
  /** Every combined solid in the scene that belongs to no placed prop. */
  straySolids(): number {
    let count = 0;
    useMundusStore.getState().scene!.traverse((node) => {
      if (node.name !== "csg-result") return;
      let owner: Object3D | null = node.parent;
      while (owner && !owner.name.startsWith("fabrica_")) owner = owner.parent;
      if (!owner) count++;
    });
    return count;
  },
};

declare global {
  interface Window {
    __maps: typeof api;
  }
}
window.__maps = api;
