// Every character the page writes must be drawn on a stock install: by a font
// that the set-up installs (the characters each installed font covers come
// from fontconfig, as the web view's own font fallback finds them), and never
// as an emoji, for which no font is installed or shipped. Symbols beyond that
// are drawn by the icon set (Glyph). The page's text is read from its sources:
// every string, template and JSX text, comments left out.
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import ts from "typescript";
import { describe, expect, it } from "vitest";

const SOURCES = fileURLToPath(new URL("../../", import.meta.url));

/** Asks for an emoji picture in place of the character before it. */
const EMOJI_SELECTOR = "\u{FE0F}";
const EMOJI_BY_DEFAULT = /\p{Emoji_Presentation}/u;

interface Found {
  char: string;
  where: string;
}

/** The characters beyond plain ASCII in the text of one source file, with where each stands. */
function textCharacters(fileName: string, source: string): Found[] {
  const file = ts.createSourceFile(fileName, source, ts.ScriptTarget.Latest, true, ts.ScriptKind.TSX);
  const found: Found[] = [];
  const visit = (node: ts.Node) => {
    let text: string | undefined;
    if (ts.isStringLiteral(node) || ts.isNoSubstitutionTemplateLiteral(node) || ts.isJsxText(node)) text = node.text;
    else if (ts.isTemplateHead(node) || ts.isTemplateMiddle(node) || ts.isTemplateTail(node)) text = node.text;
    if (text) {
      for (const char of text) {
        if (char.codePointAt(0)! <= 0x7e) continue;
        const { line } = file.getLineAndCharacterOfPosition(node.getStart(file));
        found.push({ char, where: `${fileName}:${line + 1}` });
      }
    }
    ts.forEachChild(node, visit);
  };
  visit(file);
  return found;
}

function pageSources(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return entry.name === "testing" ? [] : pageSources(path);
    return /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) && !entry.name.endsWith(".d.ts")
      ? [path]
      : [];
  });
}

/** Every code point some installed font draws, from fontconfig's charsets ("20-7e a0-17f 2022 ..."). */
function installedCoverage(): (codePoint: number) => boolean {
  const charsets = execFileSync("fc-list", ["--format", "%{charset}\\n"], { encoding: "utf8" });
  const ranges = charsets
    .split(/\s+/)
    .filter(Boolean)
    .map((range) => range.split("-").map((hex) => parseInt(hex, 16)))
    .map(([low, high = low]) => [low, high] as const);
  return (codePoint) => ranges.some(([low, high]) => codePoint >= low && codePoint <= high);
}

const describeChars = (found: readonly Found[]) =>
  found.map((f) => `U+${f.char.codePointAt(0)!.toString(16).toUpperCase().padStart(4, "0")} at ${f.where}`);

describe("the interface's characters", () => {
  const found = pageSources(SOURCES).flatMap((path) =>
    textCharacters(relative(SOURCES, path), readFileSync(path, "utf8")),
  );

  it("finds the page's text and reports a sample's emoji and missing symbols", () => {
    expect(found.length).toBeGreaterThan(50);
    const sample = textCharacters("sample.tsx", 'const a = <b title="x">{"⚖️"} Scales 〰 ok</b>; // ⬆️ in a comment');
    expect(sample.map((f) => f.char)).toEqual(["⚖", EMOJI_SELECTOR, "〰"]);
  });

  it("asks for no emoji picture: none is installed or shipped", () => {
    const emoji = found.filter((f) => f.char === EMOJI_SELECTOR || EMOJI_BY_DEFAULT.test(f.char));
    expect(describeChars(emoji)).toEqual([]);
  });

  it("uses only characters that an installed font draws", () => {
    const drawn = installedCoverage();
    const missing = found.filter((f) => f.char !== EMOJI_SELECTOR && !drawn(f.char.codePointAt(0)!));
    expect(describeChars(missing)).toEqual([]);
  });
});
