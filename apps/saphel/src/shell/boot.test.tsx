// @vitest-environment jsdom
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { BootScreen } from "./BootScreen";
import { bootDelayFor, bootStatusLine, runUpdateCheck, type UpdateProgress } from "../frame/update/runUpdateCheck";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("start screen", () => {
  it.each([
    [{ status: "checking" }, "Checking for updates...", true, null],
    [{ status: "downloading", buildId: "b7", progress: 40 }, "Downloading build b7...", false, null],
    [{ status: "installing", buildId: "b7" }, "Installing build b7...", true, null],
    [{ status: "ready" }, "Restarting...", true, null],
    [{ status: "error", error: "disk full" }, "Update failed: disk full", false, 2000],
    [{ status: "up-to-date" }, "Loading...", true, 500],
    [{ status: "offline" }, "Loading...", true, 500],
  ] as [UpdateProgress, string, boolean, number | null][])("%o", (progress, line, spinner, delay) => {
    expect(bootStatusLine(progress)).toBe(line);
    expect(bootDelayFor(progress.status)).toBe(delay);
    render(<BootScreen progress={progress} />);
    expect(screen.getByText("TOVRIN;SAPHEL")).toBeTruthy();
    expect(screen.getByText(line)).toBeTruthy();
    expect(screen.queryByRole("progressbar") !== null).toBe(spinner);
    expect(screen.queryByText("Retry") !== null).toBe(progress.status === "error");
    if (progress.status === "downloading") expect(screen.getByText("40%")).toBeTruthy();
  });

  it("reports up to date outside the host without asking anything", async () => {
    vi.spyOn(console, "log").mockImplementation(() => {});
    const fetchSpy = vi.spyOn(globalThis, "fetch");
    const reports: UpdateProgress[] = [];
    expect(await runUpdateCheck((r) => reports.push(r))).toBe(true);
    expect(reports).toEqual([{ status: "up-to-date" }]);
    expect(fetchSpy).not.toHaveBeenCalled();
  });

  it("asks the service whether it is there while the start screen still shows, once, for the sign-in screen", async () => {
    vi.useFakeTimers();
    vi.spyOn(console, "log").mockImplementation(() => {});
    const fetchSpy = vi.spyOn(globalThis, "fetch").mockRejectedValue(new TypeError("Failed to fetch"));
    const health = () => fetchSpy.mock.calls.filter(([url]) => String(url).endsWith("/health")).length;
    const { RootView } = await import("./RootView");
    render(<RootView />);
    await act(async () => vi.advanceTimersByTime(100));
    expect(screen.queryByText("Loading...")).not.toBeNull();
    expect(health()).toBe(1);
    await act(async () => vi.advanceTimersByTime(400));
    expect(screen.queryByText("Loading...")).toBeNull();
    await act(async () => vi.advanceTimersByTime(100));
    expect(health()).toBe(1);
  });

  it("gives way to the sign-in screen 500 ms after the report", async () => {
    vi.useFakeTimers();
    vi.spyOn(console, "log").mockImplementation(() => {});
    // The sign-in screen's own start-up is not under test here: no service answers.
    vi.spyOn(globalThis, "fetch").mockRejectedValue(new TypeError("Failed to fetch"));
    const { RootView } = await import("./RootView");
    render(<RootView />);
    expect(screen.getByText("Loading...")).toBeTruthy();
    await act(async () => vi.advanceTimersByTime(499));
    expect(screen.queryByText("Loading...")).not.toBeNull();
    await act(async () => vi.advanceTimersByTime(1));
    expect(screen.queryByText("Loading...")).toBeNull();
    expect(document.querySelector(".saphel-signin, .saphel-signin-initializing")).not.toBeNull();
  });
});
