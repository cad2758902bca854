import { describe, expect, it } from "vitest";
import { loginProblem, registrationProblem } from "./formChecks";

describe("loginProblem", () => {
  it.each([
    ["", "pw", "Please enter email and password"],
    ["a@b.c", "", "Please enter email and password"],
    ["a@b.c", " ", null],
  ])("%j / %j", (email, password, expected) => {
    expect(loginProblem(email, password)).toBe(expected);
  });
});

describe("registrationProblem", () => {
  it.each([
    ["an empty field comes first", ["", "a@b.c", "short", "other"], "Please fill in all fields"],
    ["a mismatch comes before the length", ["Bo", "a@b.c", "1234567", "7654321"], "Passwords do not match"],
    ["seven characters are too few", ["Bo", "a@b.c", "1234567", "1234567"], "Password must be at least 8 characters"],
    ["blanks count as typed", ["Bo", "a@b.c", "       x", "       x"], null],
    ["eight characters pass", ["Bo", "a@b.c", "12345678", "12345678"], null],
  ])("%s", (_name, [name, email, password, confirm], expected) => {
    expect(registrationProblem(name, email, password, confirm)).toBe(expected);
  });
});
