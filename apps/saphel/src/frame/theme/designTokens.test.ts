import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";

const css = readFileSync(join(__dirname, "..", "..", "styles", "tokens.css"), "utf8");
const declared = Object.fromEntries(
  [...css.matchAll(/(--saphel-[a-z-]+):\s*([^;]+);/g)].map((m) => [m[1], m[2].trim()]),
);

describe("design tokens", () => {
  it.each([
    ["--saphel-bg", "#000"],
    ["--saphel-surface", "#0a0a0a"],
    ["--saphel-header-bg", "#000"],
    ["--saphel-nav-bg", "#000"],
    ["--saphel-fav", "#ff6b00"],
    ["--saphel-fav-dim", "#ff6b0080"],
    ["--saphel-fav-glow", "#ff6b0040"],
    ["--saphel-border", "var(--saphel-fav)"],
    ["--saphel-border-dim", "var(--saphel-fav-dim)"],
    ["--saphel-text", "var(--saphel-fav)"],
    ["--saphel-text-muted", "var(--saphel-fav-dim)"],
    ["--saphel-header-text", "var(--saphel-fav)"],
    ["--saphel-accent", "var(--saphel-fav)"],
    ["--saphel-accent-hover", "var(--saphel-fav)"],
    ["--saphel-accent-text", "#000"],
    ["--saphel-success", "#22c55e"],
    ["--saphel-warning", "#f59e0b"],
    ["--saphel-danger", "#ef4444"],
    ["--saphel-gold", "var(--saphel-fav)"],
    ["--saphel-cyan", "#06b6d4"],
    ["--saphel-rose", "#f43f5e"],
    ["--saphel-radius", "12px"],
    ["--saphel-radius-sm", "8px"],
    ["--saphel-radius-lg", "16px"],
    ["--saphel-border-width", "2px"],
  ])("%s is %s", (token, value) => {
    expect(declared[token]).toBe(value);
  });

  it("declares no other token", () => {
    expect(Object.keys(declared)).toHaveLength(25);
  });
});
