import assert from "node:assert/strict";
import { test } from "node:test";
import { CODE_ALPHABET, CODE_SPACE, codeAt, CodePool, indexOfCode } from "./codes.ts";

test("codes are four letters of the alphabet without J, U and W", () => {
  assert.equal(CODE_ALPHABET.length, 23);
  for (const letter of "JUW") assert.equal(CODE_ALPHABET.includes(letter), false);
  const pool = new CodePool();
  for (let i = 0; i < 200; i += 1) assert.match(pool.take()!, /^[A-IK-TVXYZ]{4}$/);
  assert.equal(codeAt(0), "AAAA");
  assert.equal(codeAt(CODE_SPACE - 1), "ZZZZ");
});

test("every index names a different code, and reading a code back gives its index", () => {
  const seen = new Set<string>();
  for (let i = 0; i < CODE_SPACE; i += 1) {
    const code = codeAt(i);
    seen.add(code);
    if (indexOfCode(code) !== i) assert.fail(`${code} reads back as ${indexOfCode(code)}, not ${i}`);
  }
  assert.equal(seen.size, CODE_SPACE);
  for (const other of ["ABJD", "abcd", "ABC", "ABCDE", "AB D", ""]) assert.equal(indexOfCode(other), -1, other);
});

test("a draw stuck on one slot still gives every code once, then none; a freed code is drawn again", () => {
  const pool = new CodePool(() => 0);
  const drawn = new Set<string>();
  for (let i = 0; i < CODE_SPACE; i += 1) drawn.add(pool.take()!);
  assert.equal(drawn.size, CODE_SPACE);
  assert.equal(pool.free, 0);
  assert.equal(pool.take(), null);

  pool.release("MNOP");
  assert.equal(pool.isTaken("MNOP"), false);
  assert.equal(pool.take(), "MNOP");
  pool.clear();
  assert.equal(pool.free, CODE_SPACE);
});

test("a claimed code is never drawn; claims of taken codes or other text change nothing", () => {
  let next = 0;
  const pool = new CodePool((bound) => next++ % bound);
  assert.equal(pool.claim("BCDF"), true);
  assert.equal(pool.claim("BCDF"), false);
  for (const other of ["ABJD", "abcd", "ABCDE"]) assert.equal(pool.claim(other), false, other);
  assert.equal(pool.free, CODE_SPACE - 1);
  assert.equal(pool.isTaken("BCDF"), true);

  pool.release("QQQQ"); // free already: nothing happens
  assert.equal(pool.free, CODE_SPACE - 1);
  for (let i = 0; i < CODE_SPACE - 1; i += 1) if (pool.take() === "BCDF") assert.fail("a claimed code was drawn");
  assert.equal(pool.take(), null);
});
