// @vitest-environment jsdom
// Parts of the DUDEZI screen: the map menu without a campaign, the rename
// dialog refusing a name another map has (ignoring case and blanks) in the
// dialog itself, a failed create shown in its dialog, the tool strips a
// player in Ludarium sees, a map that failed to open or save and a shared
// map that could not be read shown over the view.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { defaultSatellites, useSatelliteStore } from "../../frame/panels/useSatelliteStore";
import type { MapMetadata } from "../store/mundusState";
import { useMundusStore } from "../store/useMundusStore";
import { NewMapDialog, RenameMapDialog } from "./MapDialogs";
import { MapMenu } from "./MapMenu";
import { MundusTopBar } from "./MundusTopBar";
import { MundusViewport } from "./MundusViewport";
import { SketchObjectPanel } from "./SketchObjectPanel";
import { installWorldKeys } from "../view/worldKeys";
import { useEffect } from "react";
import { beginPageDrag, endPageDrag } from "../../frame/drag/pageDrag";
import { createFabricaRecord, fabricaData } from "../../props/fabricaRecord";
import { PERSONA_MEEPLE_TYPE } from "../view/meepleDrop";
import type { MessageHandler } from "../../sessions";
import { packText, PACKING } from "../../sessions";
import { followHostMap, useSharedMapStore } from "../sync/sharedMap";

const map = (id: string, name: string): MapMetadata => ({
  id,
  name,
  createdAt: "2026-01-01T00:00:00.000Z",
  updatedAt: "2026-01-01T00:00:00.000Z",
  version: 1,
  metrica: 1,
});
const menuProps = {
  open: true,
  setOpen: () => {},
  currentMap: null,
  mapList: [],
  skippedMaps: [],
  onRename: () => {},
  onDelete: () => {},
  onNew: () => {},
  onLoad: () => {},
};

beforeEach(() => {
  vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
  vi.spyOn(console, "log").mockImplementation(() => {});
  useSatelliteStore.setState({ satellites: defaultSatellites() });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  act(() => useMundusStore.getState().setMode("forge"));
});

describe("the map menu", () => {
  it("without a campaign offers no new map and says to pick a campaign first", () => {
    render(<MapMenu {...menuProps} hasCampaign={false} />);
    expect((screen.getByRole("menuitem", { name: "+ New Map" }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText("Select a FABVLA in ZORAZ first")).toBeTruthy();
  });

  it("with a campaign lists its maps and marks the open one", () => {
    const onLoad = vi.fn();
    render(
      <MapMenu
        {...menuProps}
        hasCampaign
        currentMap={map("m1", "Harbour")}
        mapList={[
          { id: "m1", name: "Harbour" },
          { id: "m2", name: "Keep" },
        ]}
        onLoad={onLoad}
      />,
    );
    expect((screen.getByRole("menuitem", { name: "+ New Map" }) as HTMLButtonElement).disabled).toBe(false);
    expect(document.querySelector("[data-map-id=m1]")!.textContent).toBe("Harbour●");
    fireEvent.click(screen.getByText("Keep"));
    expect(onLoad).toHaveBeenCalledWith("m2");
  });

  it("names each map file it could not read, and never calls the campaign empty then", () => {
    const skippedMaps = [{ file: "fabulae/tale/maps/x.mundus", reason: "it is not valid JSON (Unexpected end)" }];
    render(<MapMenu {...menuProps} hasCampaign skippedMaps={skippedMaps} />);
    expect(screen.queryByText("No maps yet")).toBeNull();
    expect(document.querySelector("[data-skipped-file='fabulae/tale/maps/x.mundus']")!.textContent).toBe(
      "fabulae/tale/maps/x.mundus — it is not valid JSON (Unexpected end)",
    );
    expect(screen.getByRole("status").textContent).toMatch(/^1 map file could not be read and is left out:/);
  });
});

describe("the map dialogs", () => {
  it.each([["keep"], ["  KEEP  "], ["Keep"]])(
    "refuses the name %j of another map in the dialog, and keeps it open",
    (typed) => {
      const onClose = vi.fn();
      const mapList = [
        { id: "m1", name: "Harbour" },
        { id: "m2", name: "Keep" },
      ];
      render(<RenameMapDialog map={map("m1", "Harbour")} mapList={mapList} onClose={onClose} />);
      const field = screen.getByPlaceholderText("My Map...");
      fireEvent.change(field, { target: { value: typed } });
      fireEvent.click(screen.getByRole("button", { name: "Rename" }));
      expect(screen.getByRole("alert").textContent).toBe(`A map named "${typed.trim()}" already exists`);
      expect(console.warn).toHaveBeenCalledWith(`[DUDEZI] A map named "${typed.trim()}" already exists`);
      expect(onClose).not.toHaveBeenCalled();
    },
  );

  it("keeps Backspace, Delete, G and Ctrl+Z away from the selected prop while the rename dialog is open", () => {
    const removeFabrica = vi.fn();
    const undo = vi.fn();
    const setWorldTransformMode = vi.fn();
    const realUndo = useMundusStore.getState().undo;
    useMundusStore.setState({ selectedFabricaId: "prop-1", undo, removeFabrica, setWorldTransformMode } as never);
    function Screen({ asking }: { asking: boolean }) {
      useEffect(() => installWorldKeys(() => useMundusStore.getState()), []);
      return asking ? <RenameMapDialog map={map("m1", "Harbour")} mapList={[]} onClose={() => {}} /> : null;
    }
    const { rerender } = render(<Screen asking />);
    const field = screen.getByPlaceholderText("My Map...") as HTMLInputElement;
    const presses = (target: Element) => {
      for (const key of ["Backspace", "Delete", "g"]) fireEvent.keyDown(target, { key });
      fireEvent.keyDown(target, { key: "z", ctrlKey: true });
    };
    presses(field);
    // Outside its field too: the open question takes every key.
    presses(screen.getByRole("button", { name: "Cancel" }));
    presses(document.body);
    expect([removeFabrica, undo, setWorldTransformMode].map((f) => f.mock.calls.length)).toEqual([0, 0, 0]);
    // With the dialog closed the same keys act on the map.
    rerender(<Screen asking={false} />);
    fireEvent.keyDown(document.body, { key: "Delete" });
    fireEvent.keyDown(document.body, { key: "z", ctrlKey: true });
    expect(removeFabrica).toHaveBeenCalledWith("prop-1");
    expect(undo).toHaveBeenCalledOnce();
    useMundusStore.setState({ selectedFabricaId: null, undo: realUndo });
  });

  it("without a campaign folder a new map is refused in its dialog", () => {
    const onClose = vi.fn();
    render(<NewMapDialog fabulaPath={null} onClose={onClose} />);
    fireEvent.change(screen.getByPlaceholderText("My Map..."), { target: { value: "Harbour" } });
    expect((screen.getByRole("button", { name: "Create" }) as HTMLButtonElement).disabled).toBe(false);
    fireEvent.click(screen.getByRole("button", { name: "Create" }));
    expect(screen.getByRole("alert").textContent).toBe("Select a FABVLA in ZORAZ first");
    expect(console.warn).toHaveBeenCalledWith("[UI] Select a FABVLA in ZORAZ first");
    expect(onClose).not.toHaveBeenCalled();
  });
});

describe("the top bar", () => {
  const bar = (joined: boolean) => (
    <MundusTopBar joined={joined} menu={{ ...menuProps, open: false, hasCampaign: true }} />
  );
  const tools = () => Array.from(document.querySelectorAll("[data-tool]")).map((b) => b.getAttribute("data-tool"));

  it("shows a joined player in Ludarium only View, Select and Properties, and no way back to Forge", () => {
    act(() => useMundusStore.getState().setMode("ludarium"));
    render(bar(true));
    expect(tools()).toEqual(["view", "select", "properties"]);
    expect((screen.getByTitle("Forge - Full editor mode") as HTMLButtonElement).disabled).toBe(true);
  });

  it("shows the game master every tool, and Properties opens its panel after closing the terrain panels", () => {
    render(bar(false));
    expect(tools()).toEqual(["view", "select", "expand", "sculpe", "paint", "liquidum", "fabricate", "properties"]);
    act(() => useSatelliteStore.getState().openSatellite("paint"));
    fireEvent.click(document.querySelector("[data-tool='properties']")!);
    const open = useSatelliteStore.getState().satellites;
    expect([open.paint.isOpen, open.properties.isOpen]).toEqual([false, true]);
    expect(useMundusStore.getState().activeTool).toBe("properties");
  });
});

describe("the sketch object panel", () => {
  it("shows the selected object's type, position and colour, deletes it, and is gone without a selection", () => {
    const removeObject = vi.fn();
    const object = { id: "o1", type: "teddy", position: { x: 1.26, y: 0, z: -3.04 }, color: "#ff8800" };
    useMundusStore.setState({ objects: new Map([["o1", object]]), selectedObjectId: "o1", removeObject } as never);
    render(<SketchObjectPanel />);
    expect(screen.getByText("Teddy")).toBeTruthy();
    expect(screen.getByText("X: 1.3 Y: 0.0 Z: -3.0")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    expect(removeObject).toHaveBeenCalledWith("o1");
    act(() => useMundusStore.setState({ selectedObjectId: null }));
    expect(document.querySelector("[data-object-panel]")).toBeNull();
    useMundusStore.setState({ objects: new Map() });
  });
});

describe("the view", () => {
  it("shows why a map failed to open or save, over the open map too, until it is cleared", () => {
    useMundusStore.setState({ initialized: true, currentMap: null, mapError: "Could not open the map: EACCES" });
    render(<MundusViewport failure={null} hasCampaign onCreateMap={() => {}} />);
    expect(screen.getByRole("alert").textContent).toBe("Could not open the map: EACCES");
    act(() =>
      useMundusStore.setState({ currentMap: map("m1", "Harbour"), mapError: 'Could not save the map "Harbour": full' }),
    );
    expect(screen.getByRole("alert").textContent).toBe('Could not save the map "Harbour": full');
    act(() => useMundusStore.setState({ mapError: null }));
    expect(screen.queryByRole("alert")).toBeNull();
    useMundusStore.setState({ initialized: false, currentMap: null });
  });

  it("shows that the map the GERENS shared could not be read, keeping the copy as it was, until one is read", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    vi.spyOn(console, "log").mockImplementation(() => {});
    const handlers: MessageHandler[] = [];
    const stop = followHostMap({
      addMessageHandler: (handler) => {
        handlers.push(handler);
        return () => {};
      },
      sendData: () => {},
      getConnectedPeers: () => [{ id: "gm", role: "host" }],
    });
    const mapText = JSON.stringify({ metadata: map("m1", "Harbour"), tiles: [], objects: [], fabricae: [] });
    const packed = await packText(mapText);
    const take = (payload: unknown) => handlers.forEach((h) => h({ type: "mundus:map-data", from: "gm", payload }));
    try {
      useMundusStore.setState({ initialized: true, currentMap: null, mapError: null });
      render(<MundusViewport failure={null} hasCampaign onCreateMap={() => {}} />);
      take({ packing: PACKING, data: packed.slice(0, packed.length - 8) });
      const alert = await screen.findByRole("alert");
      expect(alert.textContent).toMatch(/^The map the GERENS shared could not be read: the packed text is damaged/);
      expect(useSharedMapStore.getState().map).toBeNull();
      take({ packing: PACKING, data: packed });
      await vi.waitFor(() => expect(useSharedMapStore.getState().map?.metadata.name).toBe("Harbour"));
      await vi.waitFor(() => expect(screen.queryByRole("alert")).toBeNull());
    } finally {
      stop();
      useSharedMapStore.setState({ map: null, failure: null });
      useMundusStore.setState({ initialized: false, currentMap: null });
    }
  });

  it("places a dropped token only when this page's own drag carries it", () => {
    const placeFabrica = vi.fn(() => "f1");
    const real = useMundusStore.getState().placeFabrica;
    useMundusStore.setState({ initialized: true, currentMap: map("m1", "Harbour"), mapError: null, placeFabrica });
    render(<MundusViewport failure={null} hasCampaign onCreateMap={() => {}} />);
    const view = document.querySelector("[data-mundus-viewport]") as HTMLElement;
    const token = JSON.stringify({
      personaId: "p:1",
      personaName: "Rook",
      fabricaData: fabricaData(createFabricaRecord("paper-meeple")),
    });
    const dropToken = () =>
      fireEvent.drop(view, {
        dataTransfer: {
          types: [PERSONA_MEEPLE_TYPE],
          getData: (type: string) => (type === PERSONA_MEEPLE_TYPE ? token : ""),
        },
      });
    try {
      dropToken(); // from another page or program
      expect(placeFabrica).not.toHaveBeenCalled();
      beginPageDrag(PERSONA_MEEPLE_TYPE, token);
      dropToken();
      expect(placeFabrica).toHaveBeenCalledTimes(1);
      expect(placeFabrica.mock.calls[0]).toMatchObject([{ name: "Rook" }, { x: 0, y: 0, z: 0 }, true]);
    } finally {
      endPageDrag();
      useMundusStore.setState({ initialized: false, currentMap: null, placeFabrica: real });
    }
  });
});
