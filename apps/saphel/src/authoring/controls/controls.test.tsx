// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState, type ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ContentPack, TagRecord, TagReference } from "../../workspace/records";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { BlurCommitInput, InstantTextInput } from "./BlurCommitInput";
import { ColorPicker } from "./ColorPicker";
import { IdListPicker } from "./IdListPicker";
import { IdMultiSelect } from "./IdMultiSelect";
import { TagReferencePicker } from "./TagReferencePicker";
import { NumberField } from "../../frame/panels/panelFields";
import { TagOrderInput } from "../editors/TagOrderInput";

const initial = useWorkspaceStore.getState();
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  useWorkspaceStore.setState(initial, true);
});

const TAGS: TagRecord[] = [
  { id: "t-fire", name: "FIRE", class: "Form", order: 0, color: "#ff0000" },
  { id: "t-fist", name: "FIST", class: "Modifier", order: 0 },
  { id: "t-ice", name: "ICE", class: "Element", lowConsensus: "Frost" },
];

function openPackWith(tags: TagRecord[]) {
  useWorkspaceStore.setState({ activePack: { tags } as unknown as ContentPack });
}

describe("BlurCommitInput", () => {
  it("shows the transform at once and commits once per blur, also unchanged", () => {
    const onChange = vi.fn();
    render(<BlurCommitInput value="OLD" onChange={onChange} transform={(v) => v.toUpperCase()} placeholder="Name" />);
    const input = screen.getByPlaceholderText("Name") as HTMLInputElement;
    fireEvent.change(input, { target: { value: "fire" } });
    expect(input.value).toBe("FIRE");
    expect(onChange).not.toHaveBeenCalled();
    fireEvent.blur(input);
    fireEvent.blur(input);
    expect(onChange.mock.calls).toEqual([["FIRE"], ["FIRE"]]);
  });

  it("keeps the caret where the user types in a field that upper-cases", () => {
    render(
      <BlurCommitInput value="BRINESOAK" onChange={() => {}} transform={(v) => v.toUpperCase()} placeholder="Name" />,
    );
    const input = screen.getByPlaceholderText("Name") as HTMLInputElement;
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
    // A key typed at the caret: the browser has put the character in and moved the caret past it.
    const typeAt = (key: string) => {
      const at = input.selectionStart!;
      setValue.call(input, input.value.slice(0, at) + key + input.value.slice(at));
      input.setSelectionRange(at + 1, at + 1);
      fireEvent.input(input);
    };
    input.setSelectionRange(5, 5);
    typeAt("x");
    typeAt("y");
    expect(input.value).toBe("BRINEXYSOAK");
    expect([input.selectionStart, input.selectionEnd]).toEqual([7, 7]);
  });

  it("commits the field's text as it is at the blur, even before the page showed the last key", () => {
    const onChange = vi.fn();
    render(<BlurCommitInput value="" onChange={onChange} transform={(v) => v.toUpperCase()} placeholder="Name" />);
    const input = screen.getByPlaceholderText("Name") as HTMLInputElement;
    fireEvent.change(input, { target: { value: "brines" } });
    // The last keys are in the field, but no render has taken them in yet.
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, "BRINESoak");
    fireEvent.blur(input);
    expect(onChange.mock.calls).toEqual([["BRINESOAK"]]);
  });

  it("keeps typing that came after a commit while the commit is still on its way", () => {
    function Slow() {
      const [value, setValue] = useState("A");
      return (
        <>
          <BlurCommitInput value={value} onChange={() => {}} placeholder="Name" />
          <button onClick={() => setValue("AB")}>echo</button>
          <button onClick={() => setValue("Z")}>other</button>
        </>
      );
    }
    render(<Slow />);
    const input = screen.getByPlaceholderText("Name") as HTMLInputElement;
    fireEvent.change(input, { target: { value: "AB" } });
    fireEvent.blur(input);
    fireEvent.change(input, { target: { value: "ABC" } });
    fireEvent.click(screen.getByText("echo"));
    expect(input.value).toBe("ABC");
    fireEvent.click(screen.getByText("other"));
    expect(input.value).toBe("Z");
  });

  it("reports every keystroke of an instant field and ignores its own late echoes", () => {
    const sent: string[] = [];
    const { rerender } = render(<InstantTextInput value="5" onChange={(v) => sent.push(v)} placeholder="Cost" />);
    const input = screen.getByPlaceholderText("Cost") as HTMLInputElement;
    fireEvent.change(input, { target: { value: "5x" } });
    fireEvent.change(input, { target: { value: "5x+" } });
    rerender(<InstantTextInput value="5x" onChange={(v) => sent.push(v)} placeholder="Cost" />);
    expect(input.value).toBe("5x+");
    expect(sent).toEqual(["5x", "5x+"]);
  });
});

describe("ColorPicker", () => {
  it("writes red, green and blue entries as a lower-case code, clamped, and shows the code", () => {
    const onChange = vi.fn();
    render(<ColorPicker value={undefined} onChange={onChange} />);
    fireEvent.click(screen.getByTitle("Click to pick color"));
    expect(screen.getByText("#6366F1")).toBeTruthy();
    fireEvent.change(screen.getByLabelText("R"), { target: { value: "300" } });
    expect(onChange).toHaveBeenLastCalledWith("#ff66f1");
    fireEvent.change(screen.getByLabelText("G"), { target: { value: "" } });
    expect(onChange).toHaveBeenLastCalledWith("#ff00f1");
    fireEvent.change(screen.getByLabelText("Hue"), { target: { value: "120" } });
    expect(onChange).toHaveBeenLastCalledWith("#00ff00");
    fireEvent.mouseDown(document.body);
    expect(screen.queryByText("#00FF00")).toBeNull();
  });

  it("follows a new record's colour and never takes a hostile one", () => {
    const { rerender } = render(<ColorPicker value="#00ff00" onChange={() => {}} />);
    const swatch = screen.getByTitle("Click to pick color");
    expect(swatch.style.background).toBe("rgb(0, 255, 0)");
    rerender(<ColorPicker value="url(javascript:1)" onChange={() => {}} />);
    expect(swatch.style.background).toBe("rgb(99, 102, 241)");
  });
});

describe("TagReferencePicker", () => {
  beforeEach(() => openPackWith(TAGS));

  function Harness({ start }: { start: TagReference[] }) {
    const [refs, setRefs] = useState(start);
    return (
      <>
        <TagReferencePicker value={refs} onChange={setRefs} />
        <output data-testid="refs">{JSON.stringify(refs)}</output>
      </>
    );
  }
  const refs = () => JSON.parse(screen.getByTestId("refs").textContent!) as TagReference[];

  it("picks the first match in class order with a comma, and Backspace removes the last", () => {
    render(<Harness start={[]} />);
    const search = screen.getByPlaceholderText("Type to search tags...") as HTMLInputElement;
    fireEvent.focus(search);
    fireEvent.change(search, { target: { value: "fi" } });
    // FIST is a Modifier, which comes before Form.
    expect(screen.getAllByRole("option").map((o) => o.textContent)).toEqual(["[FIST]", "[FIRE]"]);
    fireEvent.keyDown(search, { key: "," });
    expect(refs()).toEqual([{ tagId: "t-fist" }]);
    expect(search.value).toBe("");
    fireEvent.change(search, { target: { value: "fr" } });
    fireEvent.keyDown(search, { key: "Enter" });
    fireEvent.change(search, { target: { value: "fire" } });
    fireEvent.keyDown(search, { key: "Enter" });
    expect(refs().map((r) => r.tagId)).toEqual(["t-fist", "t-fire", "t-ice"]);
    fireEvent.keyDown(search, { key: "Backspace" });
    expect(refs().map((r) => r.tagId)).toEqual(["t-fist", "t-fire"]);
    fireEvent.change(search, { target: { value: "zzz" } });
    expect(screen.getByText("No matching tags found")).toBeTruthy();
  });

  it("groups chips Modifier first, shows a missing tag by id, and edits a value", () => {
    render(<Harness start={[{ tagId: "t-fire", value: "2" }, { tagId: "t-fist" }, { tagId: "gone" }]} />);
    const chips = [...document.querySelectorAll(".tag-chip-text")].map((c) => c.textContent);
    expect(chips).toEqual(["[FIST]", "[FIRE: 2]", "[gone]"]);
    fireEvent.doubleClick(screen.getByText("[FIRE: 2]"));
    const field = screen.getByPlaceholderText("value") as HTMLInputElement;
    fireEvent.change(field, { target: { value: "" } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(refs()).toEqual([{ tagId: "t-fire" }, { tagId: "t-fist" }, { tagId: "gone" }]);
    fireEvent.doubleClick(screen.getByText("[FIST]"));
    fireEvent.change(screen.getByPlaceholderText("value"), { target: { value: "x" } });
    fireEvent.keyDown(screen.getByPlaceholderText("value"), { key: "Escape" });
    expect(refs()[1]).toEqual({ tagId: "t-fist" });
  });
});

describe("fields over a value that changes elsewhere", () => {
  beforeEach(() => openPackWith(TAGS));

  /** A field over a value held above it, which `changeElsewhere` changes as another part of the app would. */
  interface LiveField {
    kind: string;
    /** Renders it; gives the field once it is open for typing. */
    open(): HTMLInputElement;
    before: string;
    after: string;
  }

  let changeElsewhere: (value: string) => void = () => {};
  const writes: unknown[] = [];
  function Holder({
    start,
    children,
  }: {
    start: string;
    children(value: string, write: (v: string) => void): ReactNode;
  }) {
    const [value, setValue] = useState(start);
    changeElsewhere = setValue;
    return <>{children(value, (v) => (writes.push(v), setValue(v)))}</>;
  }

  const FIELDS: LiveField[] = [
    {
      kind: "a panel's number field",
      open() {
        render(
          <Holder start="2">
            {(value, write) => <NumberField aria-label="X" value={Number(value)} onCommit={(n) => write(String(n))} />}
          </Holder>,
        );
        const field = screen.getByLabelText("X") as HTMLInputElement;
        fireEvent.focus(field);
        return field;
      },
      before: "2",
      after: "5",
    },
    {
      kind: "a tag's order",
      open() {
        render(
          <Holder start="2">
            {(value, write) => <TagOrderInput value={Number(value)} maxOrder={9} onChange={(n) => write(String(n))} />}
          </Holder>,
        );
        const field = screen.getByLabelText("Order") as HTMLInputElement;
        fireEvent.focus(field);
        return field;
      },
      before: "2",
      after: "5",
    },
    {
      kind: "a tag chip's value",
      open() {
        render(
          <Holder start="2">
            {(value, write) => (
              <TagReferencePicker
                value={[{ tagId: "t-fist" }, { tagId: "t-fire", value }]}
                onChange={(refs) => write(refs.find((r) => r.tagId === "t-fire")!.value ?? "")}
              />
            )}
          </Holder>,
        );
        fireEvent.doubleClick(screen.getByText("[FIRE: 2]"));
        return screen.getByPlaceholderText("value") as HTMLInputElement;
      },
      before: "2",
      after: "5",
    },
  ];

  it.each(FIELDS)("$kind shows the live value while open, and leaving it untouched writes nothing", (live) => {
    writes.length = 0;
    const field = live.open();
    expect(field.value).toBe(live.before);
    act(() => changeElsewhere(live.after));
    expect(field.value).toBe(live.after);
    fireEvent.blur(field);
    expect(writes).toEqual([]);
  });

  it.each(FIELDS)("$kind commits its own text at the blur, even before the page showed the last key", (live) => {
    writes.length = 0;
    const field = live.open();
    fireEvent.change(field, { target: { value: "7" } });
    // The last key is in the field, but no render has taken it in yet.
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(field, "8");
    fireEvent.blur(field);
    expect(writes.at(-1)).toBe("8");
  });

  it.each(FIELDS)("$kind keeps what the user typed when the value changes elsewhere before the blur", (live) => {
    writes.length = 0;
    const field = live.open();
    fireEvent.change(field, { target: { value: "7" } });
    act(() => changeElsewhere(live.after));
    expect(field.value).toBe("7");
    fireEvent.blur(field);
    expect(writes.at(-1)).toBe("7");
  });

  it("puts a chip's typed value on its own tag when the list was reordered meanwhile", () => {
    function Reordered() {
      const [refs, setRefs] = useState<TagReference[]>([{ tagId: "t-fist" }, { tagId: "t-fire", value: "2" }]);
      changeElsewhere = () => setRefs((list) => [...list].reverse());
      return (
        <>
          <TagReferencePicker value={refs} onChange={setRefs} />
          <output data-testid="refs">{JSON.stringify(refs)}</output>
        </>
      );
    }
    render(<Reordered />);
    fireEvent.doubleClick(screen.getByText("[FIRE: 2]"));
    const field = screen.getByPlaceholderText("value") as HTMLInputElement;
    fireEvent.change(field, { target: { value: "3" } });
    act(() => changeElsewhere(""));
    fireEvent.blur(field);
    expect(JSON.parse(screen.getByTestId("refs").textContent!)).toEqual([
      { tagId: "t-fire", value: "3" },
      { tagId: "t-fist" },
    ]);
  });
});

describe("id pickers", () => {
  const items = [
    { id: "a", name: "Alpha", color: "#112233" },
    { id: "b", name: "Beta" },
  ];

  it("disables adding when every item is chosen and enables it after a removal", () => {
    function Harness() {
      const [ids, setIds] = useState<string[]>([]);
      return (
        <IdListPicker label="Gambits" items={items} selected={ids} onChange={setIds} emptyText="No gambits assigned" />
      );
    }
    render(<Harness />);
    expect(screen.getByText("No gambits assigned")).toBeTruthy();
    for (const id of ["a", "b"]) {
      fireEvent.click(screen.getByText("+ Add Gambit"));
      fireEvent.change(screen.getByLabelText("Gambits"), { target: { value: id } });
    }
    expect((screen.getByText("+ Add Gambit") as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByLabelText("Remove Alpha"));
    expect((screen.getByText("+ Add Gambit") as HTMLButtonElement).disabled).toBe(false);
  });

  it("offers unchosen options by name and keeps chosen ids it cannot show", () => {
    vi.useFakeTimers();
    const onChange = vi.fn();
    render(
      <IdMultiSelect
        label="Grants"
        selected={["b", "lost"]}
        options={items}
        onChange={onChange}
        placeholder="Search"
      />,
    );
    const search = screen.getByPlaceholderText("Search");
    fireEvent.focus(search);
    fireEvent.change(search, { target: { value: "AL" } });
    expect(screen.getAllByRole("option").map((o) => o.textContent)).toEqual(["Alpha"]);
    fireEvent.click(screen.getByRole("option"));
    expect(onChange).toHaveBeenCalledWith(["b", "lost", "a"]);
    fireEvent.blur(search);
    act(() => void vi.advanceTimersByTime(200));
    expect(screen.queryByRole("option")).toBeNull();
  });
});
