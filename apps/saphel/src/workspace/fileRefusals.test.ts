import { describe, expect, it } from "vitest";
import { FILE_BOUNDS, formatBytes, utf8LengthOver } from "./fileBounds";
import { FileTooLargeError, OUTSIDE_REASON, OutsideWorkspaceError, refusalOf, skipReason } from "./fileRefusals";

describe("file bounds", () => {
  it("lie above real content of each kind", () => {
    const MB = 1_000_000;
    // A map of 1024 tiles, a prop with a few-MB picture on every side, a persona with a 2 MB token.
    expect(FILE_BOUNDS.map.maxBytes).toBeGreaterThan(28 * MB * 2);
    expect(FILE_BOUNDS.fabrica.maxBytes).toBeGreaterThan(6 * 5 * MB);
    expect(FILE_BOUNDS.persona.maxBytes).toBeGreaterThan(2 * MB * 4);
    expect(FILE_BOUNDS.persona.maxBytes).toBeLessThan(50 * MB);
  });

  it.each([
    [0, "0 bytes"],
    [1023, "1023 bytes"],
    [1536, "1.5 KiB"],
    [50 * 1024 * 1024, "50.0 MiB"],
  ])("shows %i bytes as %s", (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });

  it("counts a text's UTF-8 length only when it could pass the bound", () => {
    expect(utf8LengthOver("abc", 9)).toBeNull();
    expect(utf8LengthOver("ééé", 6)).toBeNull(); // 6 bytes exactly
    expect(utf8LengthOver("éééé", 6)).toBe(8);
    expect(utf8LengthOver("x".repeat(10), 9)).toBe(10);
  });
});

describe("refusals of the host", () => {
  it("turns a read over its limit into the kind's refusal with the file's name and size", () => {
    const refusal = refusalOf(
      "file too large: /home/u/ws/personae/x.per holds 52428800 bytes, more than 16777216",
      "personae/x.per",
      "persona",
    );
    expect(refusal).toBeInstanceOf(FileTooLargeError);
    expect((refusal as Error).message).toBe(
      "personae/x.per: it holds 50.0 MiB, more than the 16.0 MiB a character file may hold, so it was not read",
    );
    expect(skipReason(refusal)).toBe(
      "it holds 50.0 MiB, more than the 16.0 MiB a character file may hold, so it was not read",
    );
  });

  it("turns a path that leads out of the workspace into a refusal naming the file", () => {
    const refusal = refusalOf(
      "forbidden path: /home/u/ws/localfrag/x/manifest.json (outside /home/u/ws)",
      "localfrag/x",
    );
    expect(refusal).toBeInstanceOf(OutsideWorkspaceError);
    expect(skipReason(refusal)).toBe(OUTSIDE_REASON);
  });

  it.each([
    ["forbidden path: /etc/passwd", "a path outside the file scope"],
    ["cannot read /home/u/ws/a.json: Permission denied", "another failure"],
    ["file too large: x holds 5 bytes, more than 4", "a size refusal of a read without a kind"],
  ])("keeps %j as it came (%s)", (text) => {
    expect(refusalOf(text, "a.json")).toBe(text);
  });

  it("tells a file that is not JSON as such", () => {
    expect(skipReason(new SyntaxError("Unexpected end of JSON input"))).toBe(
      "it is not valid JSON (Unexpected end of JSON input)",
    );
  });

  it("says a write was refused as a write", () => {
    expect(new FileTooLargeError("fabulae/t/maps/m.mundus", 200 * 1024 * 1024, "map", true).reason).toBe(
      "it would hold 200.0 MiB, more than the 128.0 MiB a map file may hold, so it was not written",
    );
  });
});
