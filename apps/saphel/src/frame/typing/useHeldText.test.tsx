// @vitest-environment jsdom
// A field holding what is typed while typing goes on: what reaches its owner,
// and when.
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { sendHeldText } from "./heldText";
import { useHeldText } from "./useHeldText";

const PAUSE_MS = 200;
let setOwned: (value: string) => void = () => {};

function Owner({ commit }: { commit: (text: string) => void }) {
  const [owned, setValue] = useState("");
  setOwned = setValue;
  const field = useHeldText(
    owned,
    (text) => {
      commit(text);
      setValue(text);
    },
    PAUSE_MS,
  );
  return (
    <>
      <input {...field} />
      <output>{owned}</output>
    </>
  );
}

// The clock is the test's own: keys come a millisecond apart, and time passes when the test says so.
beforeEach(() => vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "performance"] }));
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function typed(commit = vi.fn<(text: string) => void>()) {
  const view = render(<Owner commit={commit} />);
  const input = view.container.querySelector("input")!;
  const owned = () => view.container.querySelector("output")!.textContent;
  for (const text of ["B", "Br", "Bri", "Brin", "Brine"]) {
    fireEvent.change(input, { target: { value: text } });
    vi.advanceTimersByTime(1);
  }
  return { view, input, owned, commit };
}

describe("a field holding typed text", () => {
  it("gives the owner the first key at once and the rest once typing pauses, as one", () => {
    const { input, owned, commit } = typed();
    expect(input.value).toBe("Brine");
    expect(commit.mock.calls).toEqual([["B"]]);
    act(() => vi.advanceTimersByTime(PAUSE_MS - 2));
    expect(owned()).toBe("B");
    act(() => vi.advanceTimersByTime(1));
    expect(owned()).toBe("Brine");
    expect(commit.mock.calls).toEqual([["B"], ["Brine"]]);
    expect(input.value).toBe("Brine");
  });

  it.each([
    ["the field loses the focus", ({ input }: ReturnType<typeof typed>) => fireEvent.blur(input)],
    ["anyone asks for what fields hold", () => act(sendHeldText)],
    ["the field goes", ({ view }: ReturnType<typeof typed>) => view.unmount()],
  ])("hands on what it holds at once when %s, and only once", (_, now) => {
    const setup = typed();
    now(setup);
    expect(setup.commit.mock.calls).toEqual([["B"], ["Brine"]]);
    act(sendHeldText);
    act(() => vi.advanceTimersByTime(PAUSE_MS * 2));
    expect(setup.commit).toHaveBeenCalledTimes(2);
  });

  it("shows the owner's own change and drops what it held", () => {
    const { input, owned, commit } = typed();
    act(() => setOwned("Salt"));
    expect(input.value).toBe("Salt");
    act(sendHeldText);
    act(() => vi.advanceTimersByTime(PAUSE_MS * 2));
    expect(owned()).toBe("Salt");
    expect(commit.mock.calls).toEqual([["B"]]);
  });
});
