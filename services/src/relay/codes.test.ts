import assert from "node:assert/strict";
import { test } from "node:test";
import { allocateCode, CODE_ALPHABET, CODE_SPACE, codeAt } from "./codes.ts";

test("codes are four letters of the alphabet without J, U and W", () => {
  assert.equal(CODE_ALPHABET.length, 23);
  for (const letter of "JUW") assert.equal(CODE_ALPHABET.includes(letter), false);
  for (let i = 0; i < 200; i += 1)
    assert.match(
      allocateCode(() => false)!,
      /^[A-IK-TVXYZ]{4}$/,
    );
  assert.equal(codeAt(0), "AAAA");
  assert.equal(codeAt(CODE_SPACE - 1), "ZZZZ");
});

test("every index names a different code", () => {
  const seen = new Set<string>();
  for (let i = 0; i < CODE_SPACE; i += 1) seen.add(codeAt(i));
  assert.equal(seen.size, CODE_SPACE);
});

test("a code in use is never given out, even when random draws keep hitting it", () => {
  const taken = new Set([codeAt(7)]);
  // A generator stuck on one index: the walk must move past it.
  assert.equal(
    allocateCode(
      (c) => taken.has(c),
      () => 7,
    ),
    codeAt(8),
  );
});

test("the last free code is found, and none when all are taken", () => {
  const free = codeAt(123_456);
  let draws = 0;
  const random = (bound: number): number => (draws++ * 7919) % bound;
  assert.equal(
    allocateCode((c) => c !== free, random),
    free,
  );
  assert.equal(
    allocateCode(() => true, random),
    null,
  );
});
