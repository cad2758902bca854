// Test-only page for RERIDE in Chromium: served by the e2e test, never part
// of the app's build. The web view's directory picker is stood in for by a
// folder of the origin-private file system, so the browser back-end runs
// unchanged on real files. File writes can be slowed down (each writable
// stream waits before it commits) and are logged, so tests can type during
// slow writes and count the writes an action makes. The RERIDE benchmark
// (bench/reride.sh) uses the same page.
import { createRoot } from "react-dom/client";
import { filterTermSuggestions } from "../../../src/authoring/rules/termSuggestionItems";
import { RerideScreen } from "../../../src/authoring/screen/RerideScreen";
import { ErrorBoundary } from "../../../src/frame/errors/ErrorBoundary";
import { useWorkspaceStore } from "../../../src/workspace/useWorkspaceStore";
import "../../../src/styles/index.css";

interface WriteControl {
  /** Milliseconds each file write waits before it commits. */
  delay: number;
  /** Files written, by name, in the order their writes committed. */
  log: string[];
  /** Writes begun and not yet committed. */
  pending: number;
}

const writes: WriteControl = { delay: 0, log: [], pending: 0 };
const names = new WeakMap<object, string>();

type Proto = Record<string, (...args: unknown[]) => Promise<unknown>>;
const handleProto = (window as unknown as { FileSystemFileHandle: { prototype: Proto } }).FileSystemFileHandle
  .prototype;
const streamProto = (window as unknown as { FileSystemWritableFileStream: { prototype: Proto } })
  .FileSystemWritableFileStream.prototype;
const createWritable = handleProto.createWritable;
handleProto.createWritable = async function (this: { name: string }, ...args: unknown[]) {
  const stream = (await createWritable.apply(this, args)) as object;
  names.set(stream, this.name);
  writes.pending += 1;
  return stream;
};
const close = streamProto.close;
streamProto.close = async function (this: object, ...args: unknown[]) {
  try {
    if (writes.delay > 0) await new Promise((resolve) => setTimeout(resolve, writes.delay));
    const result = await close.apply(this, args);
    writes.log.push(names.get(this) ?? "?");
    return result;
  } finally {
    writes.pending -= 1;
  }
};

// Every action of the workspace store that returns a promise is counted
// while it runs: an edit's action ends once its write has committed, and
// the writes of one record wait for each other, so with none under way
// everything the user did is on disk.
let actionsUnderWay = 0;
const counted: Record<string, unknown> = {};
for (const [name, value] of Object.entries(useWorkspaceStore.getState())) {
  if (typeof value !== "function") continue;
  const action = value as (...args: unknown[]) => unknown;
  counted[name] = (...args: unknown[]) => {
    const result = action(...args);
    if (result instanceof Promise) {
      actionsUnderWay += 1;
      result.then(
        () => (actionsUnderWay -= 1),
        () => (actionsUnderWay -= 1),
      );
    }
    return result;
  };
}
useWorkspaceStore.setState(counted);

/** Whether every edit made so far has been written, with no write under way. */
const settled = () => actionsUnderWay === 0 && writes.pending === 0;

Object.assign(window, {
  showDirectoryPicker: async () => {
    const opfs = await navigator.storage.getDirectory();
    return opfs.getDirectoryHandle("Workspace", { create: true });
  },
  saphelTest: { workspace: useWorkspaceStore, writes, filterTermSuggestions, settled },
});

createRoot(document.getElementById("root")!).render(
  <ErrorBoundary label="RERIDE">
    <RerideScreen />
  </ErrorBoundary>,
);
document.title = "ready";
