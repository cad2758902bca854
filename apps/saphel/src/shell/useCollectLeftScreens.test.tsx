// @vitest-environment jsdom
import { renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { AppId } from "../frame/apps/appRegistry";
import { COLLECT_GARBAGE_COMMAND } from "../host/pageMemory";
import { createFakeHost, installHost, type FakeHost } from "../host/testing/fakeHost";
import { useCollectLeftScreens } from "./useCollectLeftScreens";

let host: FakeHost;
let uninstall: () => void;
beforeEach(() => {
  host = createFakeHost({ [COLLECT_GARBAGE_COMMAND]: () => null });
  uninstall = installHost(host);
});
afterEach(() => uninstall());

type Step = [shown: AppId | null, openCount: number];

describe("useCollectLeftScreens", () => {
  it.each<[string, Step[], number]>([
    [
      "an app opened from home",
      [
        [null, 0],
        ["codex", 1],
      ],
      0,
    ],
    [
      "a second app opened",
      [
        ["codex", 1],
        ["pda", 2],
      ],
      1,
    ],
    [
      "the shown app's tab closed",
      [
        ["codex", 2],
        ["pda", 1],
      ],
      1,
    ],
    [
      "a tab closed behind the shown app",
      [
        ["codex", 2],
        ["codex", 1],
      ],
      1,
    ],
    [
      "the last app closed",
      [
        ["codex", 1],
        [null, 0],
      ],
      1,
    ],
    [
      "home shown over open apps",
      [
        ["codex", 1],
        [null, 1],
      ],
      1,
    ],
    [
      "nothing changed",
      [
        ["codex", 1],
        ["codex", 1],
      ],
      0,
    ],
  ])("%s asks the host for %i collection(s)", async (_, [first, ...rest], expected) => {
    const { rerender } = renderHook(({ step }: { step: Step }) => useCollectLeftScreens(...step), {
      initialProps: { step: first },
    });
    for (const step of rest) rerender({ step });
    await host.settled();
    expect(host.calls.filter((c) => c.command === COLLECT_GARBAGE_COMMAND)).toHaveLength(expected);
  });

  it("a host that cannot collect changes nothing for the page", async () => {
    host.handlers.set(COLLECT_GARBAGE_COMMAND, () => {
      throw new Error("no collector");
    });
    const { rerender } = renderHook(({ step }: { step: Step }) => useCollectLeftScreens(...step), {
      initialProps: { step: ["codex", 1] as Step },
    });
    rerender({ step: [null, 0] });
    await host.settled();
    expect(host.calls.map((c) => c.command)).toEqual([COLLECT_GARBAGE_COMMAND]);
  });
});
