// Runs inside the real desktop host (its test build injects this script into
// the page): loads the page's own sketch-inflation entry from the embedded
// assets, as a sketch would, under the host's content security policy, and
// builds a mesh. Reports through the test build's message handler. Bundled
// by teddy-host.desktop-e2e.ts with the entry's path fixed at build time; never
// part of the app.
import {
  createChecks,
  evalIsRefused,
  otherThanEval,
  report,
  watchPolicyViolations,
  type Result,
} from "../host-probe-page";

declare const __TEDDY_ENTRY__: string;
declare const __TEDDY_WASM__: string;

interface Bridge {
  initTeddy(): Promise<void>;
  isTeddyReady(): boolean;
  buildTeddyGeometry(
    points: Array<{ x: number; y: number }>,
    options?: Record<string, unknown>,
  ): { getAttribute(name: string): { count: number }; getIndex(): { count: number } | null };
}

async function run(): Promise<Result[]> {
  const { results, check } = createChecks();
  const violations = watchPolicyViolations();

  // The policy is in force: script text cannot be evaluated.
  check("the host's policy refuses eval", evalIsRefused());

  // Start-up put nothing of the inflation module into the document.
  const early = Array.from(
    document.querySelectorAll("script[src], link[href]"),
    (e) => e.getAttribute("src") ?? e.getAttribute("href"),
  );
  check("nothing of the inflation module is loaded at start-up", !early.some((u) => /teddy/i.test(u ?? "")), early);

  try {
    // A user script has no base address of its own: resolve against the page.
    const entry = new URL(__TEDDY_ENTRY__, location.href).href;
    const bridge = (await import(/* @vite-ignore */ entry)) as Bridge;
    check("the inflation entry offers the bridge", typeof bridge.initTeddy === "function", Object.keys(bridge));
    await bridge.initTeddy();
    check("initTeddy loads the embedded module", bridge.isTeddyReady());
    // The loader was given no bytes: it fetched its .wasm next to itself, from
    // the host's assets, where the file is served as WebAssembly.
    const served = await fetch(new URL(__TEDDY_WASM__, location.href));
    const head = new Uint8Array(await served.arrayBuffer()).slice(0, 4);
    check(
      "the embedded .wasm is served as WebAssembly",
      served.ok && served.headers.get("content-type") === "application/wasm" && head.join() === "0,97,115,109",
      { status: served.status, type: served.headers.get("content-type"), head: Array.from(head) },
    );
    const points = Array.from({ length: 40 }, (_, i) => {
      const a = (2 * Math.PI * i) / 40;
      return { x: 0.3 * Math.cos(a), y: 0.2 * Math.sin(a) };
    });
    const geometry = bridge.buildTeddyGeometry(points, { smoothingMethod: "hc", smoothingIterations: 5 });
    const vertices = geometry.getAttribute("position").count;
    const triangles = (geometry.getIndex()?.count ?? 0) / 3;
    check("a mesh is built", vertices > 40 && triangles > 40, { vertices, triangles });
  } catch (error) {
    check("the inflation module works in the host", false, String(error));
  }
  // The one refusal provoked above, and nothing else.
  check("no other policy violations", otherThanEval(violations).length === 0, violations);
  return results;
}

void run().then((results) => report({ type: "done", results }));
