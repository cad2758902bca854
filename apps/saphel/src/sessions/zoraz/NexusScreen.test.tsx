// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAuthStore } from "../../frame/account/useAuthStore";
import { useAppStore } from "../../frame/apps/useAppStore";
import type { FabulaRecord } from "../../frame/campaigns/fabulaRecord";
import { defaultSatellites, useSatelliteStore } from "../../frame/panels/useSatelliteStore";
import { initialWorkspaceFields, useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import type { ContentPackDescriptor } from "../../workspace/records";
import { FakePeerConnection, fakeConnections } from "../testing/fakeRtc";
import { FakeRelay, FakeSocket } from "../testing/fakeRelay";
import { makeSession, testEnvironment } from "../testing/sessionHarness";
import { setSessionEnvironment, useP2PStore } from "../useP2PStore";
import { NexusScreen } from "./NexusScreen";

const p2pInitial = useP2PStore.getState();
const { removeFabula } = useAppStore.getState();

function record(id: string, name: string, extra: Partial<FabulaRecord> = {}): FabulaRecord {
  return {
    id,
    name,
    ownerId: "u7",
    fragmenta: ["com.tovrin.corv1"],
    members: [],
    createdAt: "2026-01-01T00:00:00.000Z",
    path: `fabulae/${id.split(":")[1]}`,
    ...extra,
  };
}

/** The relay's HTTP side as the screen reaches it: a code for hosts, a verdict for joins. */
let joinAnswer: () => Response;
function relayHttp(url: string): Response {
  if (url.endsWith("/relay/host")) return Response.json({ clavis_zoraz: "QWER" });
  if (url.endsWith("/relay/join")) return joinAnswer();
  return new Response("not found", { status: 404 });
}

beforeEach(() => {
  for (const level of ["log", "warn", "error"] as const) vi.spyOn(console, level).mockImplementation(() => {});
  vi.stubGlobal(
    "fetch",
    vi.fn(async (input: string | URL) => relayHttp(String(input))),
  );
  joinAnswer = () => Response.json({ valid: false });
  localStorage.clear();
  Object.defineProperty(window, "innerWidth", { value: 1400, configurable: true });
  Object.defineProperty(window, "innerHeight", { value: 900, configurable: true });
  useP2PStore.setState(p2pInitial, true);
  useAppStore.setState({
    fabulae: [],
    fabulaeLoaded: true,
    skippedFabulae: [],
    activeFabula: null,
    connection: { status: "disconnected" },
  });
  useSatelliteStore.setState({ satellites: defaultSatellites() });
  useWorkspaceStore.setState(initialWorkspaceFields());
  useAuthStore.setState({
    isAuthenticated: true,
    session: {
      user: { id: "u7", name: "Ada", email: "a@b.c", avatar: "", tier: "" },
      accessToken: "t",
      refreshToken: "r",
      expiresAt: Date.now() + 60_000,
    },
  });
});

afterEach(() => {
  cleanup();
  useAppStore.setState({ removeFabula });
  useP2PStore.getState().disconnect();
  setSessionEnvironment(undefined);
  FakePeerConnection.registry.clear();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const dialog = () => screen.getByRole("dialog");
const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;

describe("NexusScreen campaigns", () => {
  it("takes the signed-in user as the peer", () => {
    render(<NexusScreen />);
    expect([useP2PStore.getState().peerId, useP2PStore.getState().peerName]).toEqual(["u7", "Ada"]);
  });

  it("creates a campaign with the id preview, makes it active and empties the dialog", async () => {
    render(<NexusScreen />);
    expect(screen.getByText("No FABVLAE yet")).toBeTruthy();
    fireEvent.click(button("+ New FABVLA"));
    const create = within(dialog()).getByRole("button", { name: "Create" }) as HTMLButtonElement;
    expect(create.disabled).toBe(true);
    fireEvent.change(screen.getByPlaceholderText("NOMEN..."), { target: { value: "   " } });
    expect(create.disabled).toBe(true);
    fireEvent.change(screen.getByPlaceholderText("NOMEN..."), { target: { value: " My First Campaign! " } });
    expect(screen.getByText("ID: u7:my-first-campaign")).toBeTruthy();
    fireEvent.change(screen.getByPlaceholderText("DESCRIPTIO..."), { target: { value: "  " } });
    await act(async () => fireEvent.click(create));

    const [made] = useAppStore.getState().fabulae;
    expect(made).toMatchObject({
      id: "u7:my-first-campaign",
      name: "My First Campaign!",
      members: [{ userId: "u7", name: "Ada", role: "dm" }],
    });
    expect(made.description).toBeUndefined();
    expect(useAppStore.getState().activeFabula?.id).toBe("u7:my-first-campaign");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("My First Campaign!");

    fireEvent.click(button("+ New FABVLA"));
    expect((screen.getByPlaceholderText("NOMEN...") as HTMLInputElement).value).toBe("");
  });

  it("keeps the create dialog open and says why when the name would reuse a campaign's file", async () => {
    useAppStore.setState({ fabulae: [record("u7:tale", "Tale")] });
    render(<NexusScreen />);
    fireEvent.click(button("+ New FABVLA"));
    fireEvent.change(screen.getByPlaceholderText("NOMEN..."), { target: { value: "TALE" } });
    await act(async () => fireEvent.click(within(dialog()).getByRole("button", { name: "Create" })));
    expect(within(dialog()).getByRole("alert").textContent).toMatch(/already exists/);
    expect(useAppStore.getState().fabulae).toHaveLength(1);
  });

  it("names each campaign file it could not read instead of saying there are none yet", () => {
    useAppStore.setState({
      fabulae: [],
      skippedFabulae: [{ file: "fabulae/tale.json", reason: "it is not valid JSON (Unexpected end of JSON input)" }],
    });
    render(<NexusScreen />);
    expect(screen.queryByText("No FABVLAE yet")).toBeNull();
    expect(screen.getByRole("status").textContent).toBe(
      "1 campaign file could not be read and is left out:fabulae/tale.json — it is not valid JSON (Unexpected end of JSON input)",
    );
  });

  it("clicking the active campaign deselects it", () => {
    useAppStore.setState({ fabulae: [record("u7:tale", "Tale", { description: "A story" })] });
    render(<NexusScreen />);
    const item = screen.getByRole("button", { name: /Tale/ });
    fireEvent.click(item);
    expect(useAppStore.getState().activeFabula?.id).toBe("u7:tale");
    expect(screen.getByText("Delete this FABVLA")).toBeTruthy();
    fireEvent.click(item);
    expect(useAppStore.getState().activeFabula).toBeNull();
    expect(screen.getByText("Select or create a FABVLA")).toBeTruthy();
  });

  it("deletes only after the exact name is typed", async () => {
    const tale = record("u7:tale", "Tale");
    useAppStore.setState({ fabulae: [tale], activeFabula: tale });
    render(<NexusScreen />);
    fireEvent.click(button("Delete FABVLA"));
    expect(within(dialog()).getByText("This will permanently delete Tale and all its data.")).toBeTruthy();
    const forever = button("Delete Forever");
    fireEvent.change(screen.getByPlaceholderText("Tale"), { target: { value: "tale" } });
    expect(forever.disabled).toBe(true);
    fireEvent.change(screen.getByPlaceholderText("Tale"), { target: { value: "Tale" } });
    expect(forever.disabled).toBe(false);
    await act(async () => fireEvent.click(forever));
    expect(useAppStore.getState().fabulae).toEqual([]);
    expect(useAppStore.getState().activeFabula).toBeNull();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("keeps the delete dialog open with the reason when the campaign file cannot be deleted", async () => {
    const tale = record("u7:tale", "Tale");
    useAppStore.setState({
      fabulae: [tale],
      activeFabula: tale,
      removeFabula: async () => {
        throw new Error("The campaign could not be deleted: cannot remove fabulae/tale.json: Permission denied");
      },
    });
    render(<NexusScreen />);
    fireEvent.click(button("Delete FABVLA"));
    fireEvent.change(screen.getByPlaceholderText("Tale"), { target: { value: "Tale" } });
    await act(async () => fireEvent.click(button("Delete Forever")));
    expect(within(dialog()).getByRole("alert").textContent).toBe(
      "The campaign could not be deleted: cannot remove fabulae/tale.json: Permission denied",
    );
    expect(useAppStore.getState().activeFabula).toEqual(tale);
    fireEvent.click(within(dialog()).getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("adds a workspace pack once and removes a loaded one", async () => {
    const pack = (id: string, name: string): ContentPackDescriptor => ({
      path: `localfrag/${name}`,
      name,
      manifest: { id, name, version: "0.1.0", tovrinVersion: "1.0.0" },
      source: "local",
    });
    useWorkspaceStore.setState({
      fragmenta: [pack("com.tovrin.corv1", "Corvus"), pack("com.tovrin.beasts", "Beasts")],
    });
    const tale = record("u7:tale", "Tale");
    useAppStore.setState({ fabulae: [tale], activeFabula: tale });
    render(<NexusScreen />);

    fireEvent.click(button("+ Load FRAGMENTVM"));
    const corv = within(dialog()).getByRole("button", { name: /Corvus/ }) as HTMLButtonElement;
    expect(corv.disabled).toBe(true);
    expect(corv.textContent).toMatch(/Loaded/);
    await act(async () => fireEvent.click(within(dialog()).getByRole("button", { name: /Beasts/ })));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(useAppStore.getState().activeFabula?.fragmenta).toEqual(["com.tovrin.corv1", "com.tovrin.beasts"]);

    await act(async () => fireEvent.click(button("Remove com.tovrin.corv1")));
    expect(useAppStore.getState().fabulae[0].fragmenta).toEqual(["com.tovrin.beasts"]);
  });

  it("says so when the workspace has no packs", () => {
    const tale = record("u7:tale", "Tale");
    useAppStore.setState({ fabulae: [tale], activeFabula: tale });
    render(<NexusScreen />);
    fireEvent.click(button("+ Load FRAGMENTVM"));
    expect(within(dialog()).getByText("No FRAGMENTA in workspace")).toBeTruthy();
  });
});

describe("NexusScreen sessions", () => {
  it("hosts: shows the code once the session is up, blocks other hosting and deleting it, and Stop Hosting resets both", async () => {
    setSessionEnvironment(testEnvironment(new FakeRelay().factory, fakeConnections()));
    const tale = record("u7:tale", "Tale");
    const saga = record("u7:saga", "Saga");
    useAppStore.setState({ fabulae: [tale, saga], activeFabula: tale });
    render(<NexusScreen />);

    await act(async () => fireEvent.click(button("Host This FABVLA")));
    await vi.waitFor(() => expect(useP2PStore.getState().status).toBe("connected"));
    expect(screen.getByText("GERENS — You are hosting")).toBeTruthy();
    expect(document.querySelector("[data-zoraz-code]")?.textContent).toBe("QWER");
    expect(useAppStore.getState().connection).toMatchObject({ status: "hosting", clavisZoraz: "QWER" });
    expect(useSatelliteStore.getState().satellites.taberna.isOpen).toBe(true);
    expect(button("Delete FABVLA").disabled).toBe(true);
    expect(screen.getByText("Disconnect from the session before deleting.")).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: /Saga/ }));
    expect(screen.getByText("Disconnect from current session to host this one.")).toBeTruthy();
    expect(button("Host This FABVLA").disabled).toBe(true);
    expect(button("Delete FABVLA").disabled).toBe(false);

    fireEvent.click(screen.getByRole("button", { name: /Tale/ }));
    fireEvent.click(button("Stop Hosting"));
    expect(useAppStore.getState().connection.status).toBe("disconnected");
    expect(useP2PStore.getState()).toMatchObject({ status: "disconnected", manager: null });
    expect(button("Host This FABVLA").disabled).toBe(false);
  });

  it("never says it is hosting when the peer session failed, and says why", async () => {
    const socket = new FakeSocket(null);
    setSessionEnvironment(testEnvironment(() => (setTimeout(() => socket.fail(), 0), socket), fakeConnections()));
    const tale = record("u7:tale", "Tale");
    useAppStore.setState({ fabulae: [tale], activeFabula: tale });
    render(<NexusScreen />);

    await act(async () => fireEvent.click(button("Host This FABVLA")));
    await vi.waitFor(() => expect(useP2PStore.getState().status).toBe("failed"));
    expect(useAppStore.getState().connection.status).toBe("hosting");
    expect(document.body.textContent).not.toMatch(/You are hosting/);
    expect(screen.getAllByText("Hosting failed: Error: Signaling connection failed")).toHaveLength(2);
    expect(screen.getByRole("alert").textContent).toBe("Hosting failed: Error: Signaling connection failed");

    fireEvent.click(button("Disconnect"));
    expect(useAppStore.getState().connection.status).toBe("disconnected");
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("Stop Hosting while the relay has not answered yet lets the campaign be hosted again", async () => {
    // A relay that never completes the socket: the first session is still opening when it is stopped.
    const sockets: FakeSocket[] = [];
    setSessionEnvironment(
      testEnvironment(() => (sockets.push(new FakeSocket(null)), sockets[sockets.length - 1]), fakeConnections()),
    );
    const tale = record("u7:tale", "Tale");
    useAppStore.setState({ fabulae: [tale], activeFabula: tale });
    render(<NexusScreen />);

    await act(async () => fireEvent.click(button("Host This FABVLA")));
    await vi.waitFor(() => expect(sockets).toHaveLength(1));
    await act(async () => fireEvent.click(button("Stop Hosting")));
    expect(useAppStore.getState().connection.status).toBe("disconnected");

    await act(async () => fireEvent.click(button("Host This FABVLA")));
    await vi.waitFor(() => expect(sockets).toHaveLength(2));
    expect(useAppStore.getState().connection).toMatchObject({ status: "hosting", clavisZoraz: "QWER" });
    expect(useP2PStore.getState().status).toBe("connecting");
  });

  it("shows a typed code upper-cased and cut to four letters", () => {
    render(<NexusScreen />);
    fireEvent.click(button("Join Session"));
    const field = screen.getByPlaceholderText("FATA") as HTMLInputElement;
    fireEvent.change(field, { target: { value: "abcde" } });
    expect(field.value).toBe("ABCD");
    fireEvent.change(field, { target: { value: "abc" } });
    expect(button("Join").disabled).toBe(true);
    fireEvent.click(button("Cancel"));
    fireEvent.click(button("Join Session"));
    expect((screen.getByPlaceholderText("FATA") as HTMLInputElement).value).toBe("");
  });

  it("keeps the join dialog open with the reason when the code is unknown", async () => {
    render(<NexusScreen />);
    fireEvent.click(button("Join Session"));
    fireEvent.change(screen.getByPlaceholderText("FATA"), { target: { value: "zzzz" } });
    await act(async () => fireEvent.click(button("Join")));
    await vi.waitFor(() => expect(within(dialog()).getByRole("alert")).toBeTruthy());
    expect(within(dialog()).getByRole("alert").textContent).toMatch(
      /Invalid session code: no session is open under ZZZZ/,
    );
    expect(console.warn).toHaveBeenCalledWith("[ZORAZ] Invalid session code:", "ZZZZ");
    expect(useAppStore.getState().connection.status).toBe("disconnected");
    expect(useP2PStore.getState().manager).toBeNull();
  });

  it("joins a hosted session: the dialog closes, the status follows the peer session, the campaign stays unlisted, Leave Session resets both stores", async () => {
    const relay = new FakeRelay();
    const host = makeSession(relay, "host", "gm", "GM", "ABCD");
    await host.manager.connect();
    // The player's relay socket opens when the test says so, after the "connecting" state was seen.
    let playerSocket: FakeSocket | null = null;
    const heldSocket = () => {
      playerSocket = new FakeSocket(relay);
      relay.sockets.push(playerSocket);
      return playerSocket;
    };
    setSessionEnvironment(testEnvironment(heldSocket, fakeConnections()));
    joinAnswer = () => Response.json({ valid: true, fabula_id: "gm:tale", host_id: "gm" });
    render(<NexusScreen />);

    fireEvent.click(button("Join Session"));
    fireEvent.change(screen.getByPlaceholderText("FATA"), { target: { value: "abcd" } });
    await act(async () => fireEvent.click(button("Join")));
    // The join asks the relay first; on a busy machine that takes more than one turn.
    await vi.waitFor(() => expect(playerSocket).not.toBeNull());
    expect(useAppStore.getState().connection).toMatchObject({
      status: "joined",
      hostId: "gm",
      fabula: { id: "gm:tale", name: "Session ABCD" },
    });
    expect(useAppStore.getState().fabulae).toEqual([]);
    expect(useAppStore.getState().activeFabula).toBeNull();
    const banner = document.querySelector("[data-zoraz-banner='joined']") as HTMLElement;
    expect(banner.textContent).toMatch(/ZORAZ: Session ABCD/);
    expect(screen.getAllByText("ZORAZ — Connecting to GERENS...")).toHaveLength(2);

    act(() => playerSocket!.openNow());
    await vi.waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    await vi.waitFor(() => expect(useP2PStore.getState().status).toBe("connected"));
    expect(banner.querySelector("[data-zoraz-banner-status]")).toBeNull();
    expect(screen.getByText("ZORAZ — Connected to GERENS")).toBeTruthy();
    // The session's card is shown for leaving, not for changing its packs or deleting it.
    expect(screen.queryByText("+ Load FRAGMENTVM")).toBeNull();
    expect(screen.queryByText("Delete FABVLA")).toBeNull();

    fireEvent.click(button("Leave Session"));
    expect(useAppStore.getState().connection.status).toBe("disconnected");
    expect(useP2PStore.getState()).toMatchObject({ status: "disconnected", manager: null, peers: [] });
    expect(screen.getByText("Select or create a FABVLA")).toBeTruthy();
    host.manager.disconnect();
  });
});
