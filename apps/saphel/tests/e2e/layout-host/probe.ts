// Runs inside the real desktop host (its test build injects this script into
// the page) with a layout document in memory (phase "layout") or none (phase
// "empty"), and reports at once. The test build then closes the window as its
// close button does; what happens then is read from the host's output by
// layout-host.desktop-e2e.ts. Never part of the app.
import { hasUnsavedLayouts } from "../../../src/layout/unsavedLayoutsGuard";
import { useManuscriptaStore } from "../../../src/layout/useManuscriptaStore";

declare const __LAYOUT_PHASE__: "layout" | "empty";

const report = (message: unknown) =>
  (
    window as unknown as { webkit: { messageHandlers: { saphelProbe: { postMessage(m: unknown): void } } } }
  ).webkit.messageHandlers.saphelProbe.postMessage(message);

const withLayout = __LAYOUT_PHASE__ === "layout";
if (withLayout) useManuscriptaStore.getState().createDocument("Untitled Document");
report({
  type: "done",
  results: [
    {
      name: `the page ${withLayout ? "holds" : "holds no"} layout document`,
      ok: hasUnsavedLayouts(useManuscriptaStore.getState()) === withLayout,
      detail: "",
    },
  ],
});
