import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { defaultCohorsColor, COHORS_COLORS } from "./cohorsColors";
import { complexityLeft } from "./creationSystem";
import { DEFAULT_RACE, HERITAGES } from "./heritages";
import { accrued, adjusted, isReady, momentumOf } from "./momentum";
import {
  creationPointsLeft,
  DEFAULT_SPARKLE,
  defaultSparkle,
  SPARKLE_ORDER,
  sparkleEffective,
  sparkleTotal,
  SUB_SPARKLES,
  type PersonaSparkle,
  type SparkleAttribute,
} from "./sparkle";
import { canTakeSparkleStep, takeSparkleStep, type SparkleStep } from "./sparkleSpending";
import { wholeNumber } from "./wholeNumber";

const attr = (generalized: unknown, specialized: Record<string, unknown> = {}) =>
  ({ generalized, specialized }) as SparkleAttribute;

function sparkleWith(changes: Partial<Record<keyof PersonaSparkle, SparkleAttribute>>): PersonaSparkle {
  return { ...defaultSparkle(), ...changes };
}

describe("the tables", () => {
  it("has 22 sub-attributes with ids unique across all seven attributes", () => {
    const ids = SPARKLE_ORDER.flatMap((a) => SUB_SPARKLES[a].map((s) => s.id));
    expect(ids).toHaveLength(22);
    expect(new Set(ids).size).toBe(22);
  });

  it("offers fifteen heritages: fourteen kin peoples, the default first and the catch-all last", () => {
    expect(HERITAGES).toHaveLength(15);
    expect(DEFAULT_RACE).toBe(HERITAGES[0].value);
    expect(HERITAGES.at(-1)).toEqual({ value: "other", label: "Other", desc: "Something else entirely" });
    for (const h of HERITAGES.slice(0, 14)) {
      expect(h.value).toMatch(/^[a-z]+kin$/);
      expect(h.label).toBe(h.value[0].toUpperCase() + h.value.slice(1));
      expect(h.desc).not.toBe("");
    }
    expect(new Set(HERITAGES.map((h) => h.value)).size).toBe(15);
  });
});

describe("totals and effective values", () => {
  it.each([
    ["the default", attr(0), 0, 0],
    ["4 with sub-attributes 2 and 1", attr(4, { brute: 2, athletic: 1 }), 7, 6],
    ["−5 alone", attr(-5), -5, -5],
    ["−7 (edited by hand)", attr(-7), -7, -6],
    ["6 exactly", attr(5, { brute: 1 }), 6, 6],
    ["text from a file", attr("1", { brute: "1" }), 2, 2],
    ["NaN and Infinity", attr(Number.NaN, { brute: Number.POSITIVE_INFINITY, athletic: 2 }), 2, 2],
    ["a fraction and a negative sub-attribute", attr(2.9, { brute: -3 }), 2, 2],
  ])("%s", (_, attribute, total, effective) => {
    expect(sparkleTotal(attribute)).toBe(total);
    expect(sparkleEffective(attribute)).toBe(effective);
  });

  it("counts two free points for the default sparkle, and none is shared with the default", () => {
    expect(creationPointsLeft(defaultSparkle())).toBe(2);
    expect(SPARKLE_ORDER.every((id) => sparkleTotal(DEFAULT_SPARKLE[id]) === 0)).toBe(true);
    const a = defaultSparkle();
    a.strength.specialized.brute = 1;
    expect(defaultSparkle().strength.specialized).toEqual({});
    expect(Object.isFrozen(DEFAULT_SPARKLE)).toBe(true);
  });

  it("never lets text from a file glue onto a number", () => {
    expect(wholeNumber("1") + 1).toBe(2);
    expect([wholeNumber(""), wholeNumber(null), wholeNumber({}), wholeNumber("x"), wholeNumber(-0.4)]).toEqual([
      0, 0, 0, 0, 0,
    ]);
    expect(Object.is(wholeNumber(-0.4), -0)).toBe(false);
  });

  it("keeps the effective value between −6 and 6, equal to the total inside that range", () => {
    fc.assert(
      fc.property(fc.integer({ min: -40, max: 40 }), fc.array(fc.nat(10), { maxLength: 3 }), (g, subs) => {
        const a = attr(g, Object.fromEntries(subs.map((v, i) => [`s${i}`, v])));
        const total = sparkleTotal(a);
        const effective = sparkleEffective(a);
        expect(Math.abs(effective)).toBeLessThanOrEqual(6);
        if (Math.abs(total) <= 6) expect(effective).toBe(total);
        else expect(effective).toBe(Math.sign(total) * 6);
      }),
    );
  });
});

describe("spending during creation", () => {
  const creation = { phase: "creation" } as const;
  const raise = (attribute: SparkleStep["attribute"]): SparkleStep => ({ kind: "raise", attribute });
  const lower = (attribute: SparkleStep["attribute"]): SparkleStep => ({ kind: "lower", attribute });

  it("frees points by lowering: strength −5 leaves 7, then a sub-attribute raised to 1 leaves 6", () => {
    const low = sparkleWith({ strength: attr(-5) });
    expect(creationPointsLeft(low)).toBe(7);
    expect(canTakeSparkleStep(low, lower("strength"), creation)).toBe(false);
    const step = takeSparkleStep(low, { kind: "raise-sub", attribute: "luck", sub: "fortune" }, creation);
    expect(step?.pool).toBe(6);
    expect(step?.sparkle.luck.specialized).toEqual({ fortune: 1 });
    expect(low.luck.specialized).toEqual({});
  });

  it("refuses every raise once both free points are spent, and still allows lowering", () => {
    const spent = sparkleWith({ rizz: attr(1), luck: attr(1) });
    expect(creationPointsLeft(spent)).toBe(0);
    for (const id of SPARKLE_ORDER) {
      expect(takeSparkleStep(spent, raise(id), creation)).toBeNull();
      expect(takeSparkleStep(spent, { kind: "raise-sub", attribute: id, sub: SUB_SPARKLES[id][0].id }, creation)).toBe(
        null,
      );
      expect(canTakeSparkleStep(spent, lower(id), creation)).toBe(true);
    }
    expect(takeSparkleStep(spent, lower("rizz"), creation)).toMatchObject({ pool: 1 });
  });

  it("refuses a sub-attribute that is not one of the attribute's", () => {
    expect(canTakeSparkleStep(defaultSparkle(), { kind: "raise-sub", attribute: "luck", sub: "brute" }, creation)).toBe(
      false,
    );
  });

  it("keeps any run of allowed steps within the rules: points left never below 0, values never below −5", () => {
    const stepArb = fc.oneof(
      fc.constantFrom(...SPARKLE_ORDER).map((a): SparkleStep => ({ kind: "raise", attribute: a })),
      fc.constantFrom(...SPARKLE_ORDER).map((a): SparkleStep => ({ kind: "lower", attribute: a })),
      fc
        .constantFrom(...SPARKLE_ORDER)
        .chain((a) =>
          fc
            .constantFrom(...SUB_SPARKLES[a].map((s) => s.id))
            .map((sub): SparkleStep => ({ kind: "raise-sub", attribute: a, sub })),
        ),
    );
    fc.assert(
      fc.property(fc.array(stepArb, { maxLength: 60 }), (steps) => {
        let sparkle = defaultSparkle();
        for (const step of steps) sparkle = takeSparkleStep(sparkle, step, creation)?.sparkle ?? sparkle;
        expect(creationPointsLeft(sparkle)).toBeGreaterThanOrEqual(0);
        for (const id of SPARKLE_ORDER) expect(sparkle[id].generalized).toBeGreaterThanOrEqual(-5);
      }),
    );
  });
});

describe("spending on the sheet", () => {
  it.each<[string, number, SparkleStep, number, { pool: number; value: number } | null]>([
    ["no points: no raise", 0, { kind: "raise", attribute: "agility" }, 0, null],
    ["no points: no sub-attribute", 0, { kind: "raise-sub", attribute: "agility", sub: "stealth" }, 0, null],
    ["a raise costs a point", 2, { kind: "raise", attribute: "agility" }, 0, { pool: 1, value: 1 }],
    ["lowering 3 to 2 gives nothing back", 0, { kind: "lower", attribute: "agility" }, 3, { pool: 0, value: 2 }],
    ["0 cannot be lowered", 5, { kind: "lower", attribute: "agility" }, 0, null],
    ["a negative value cannot be lowered", 5, { kind: "lower", attribute: "agility" }, -2, null],
  ])("%s", (_, pool, step, value, expected) => {
    const sparkle = sparkleWith({ agility: attr(value) });
    const result = takeSparkleStep(sparkle, step, { phase: "sheet", pool });
    if (expected === null) expect(result).toBeNull();
    else expect({ pool: result?.pool, value: result?.sparkle.agility.generalized }).toEqual(expected);
  });
});

describe("momentum, complexity and party colours", () => {
  it("accrues, readies at 20, takes turns and never goes below 0", () => {
    expect(accrued({ mtm: 2, momentvm: 19 })).toBe(21);
    expect(isReady({ momentvm: 20 })).toBe(true);
    expect(isReady({ momentvm: 19 })).toBe(false);
    expect(adjusted(7, -20)).toBe(0);
    expect(adjusted("25", -20)).toBe(5);
    expect(adjusted(Number.NaN, 3)).toBe(3);
    expect(momentumOf({})).toEqual({ mtm: 1, momentvm: 0 });
    expect(momentumOf({ mtm: -3, momentvm: "4" })).toEqual({ mtm: 0, momentvm: 4 });
  });

  it("counts the complexity left", () => {
    expect(complexityLeft({ type: "complexity-buy", budget: 30, spent: 0 })).toBe(30);
    expect(complexityLeft({ type: "complexity-buy", budget: "50" as unknown as number, spent: 12 })).toBe(38);
  });

  it.each([
    ["no parties", [], "#4CAF50"],
    ["the first two used", ["#4CAF50", "#F44336"], "#2196F3"],
    ["a gap", ["#4CAF50", "#2196F3"], "#F44336"],
    ["all eight used: the first again", [...COHORS_COLORS], "#4CAF50"],
    ["written in lower case", ["#4caf50"], "#F44336"],
  ])("gives a new party the first free colour: %s", (_, used, expected) => {
    expect(defaultCohorsColor(used.map((color) => ({ color })))).toBe(expected);
  });
});
