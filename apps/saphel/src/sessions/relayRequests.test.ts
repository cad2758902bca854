import { describe, expect, it, vi } from "vitest";
import { requestClavisZoraz, validateClavisZoraz } from "./relayRequests";

type Answer = () => Promise<Response>;
const json = (status: number, body: unknown) => () => Promise.resolve(new Response(JSON.stringify(body), { status }));
const text = (status: number, body: string) => () => Promise.resolve(new Response(body, { status }));
const down = () => Promise.reject(new TypeError("fetch failed"));

function fakeFetch(answer: Answer) {
  return vi.fn((_url: string | URL | Request, _init?: RequestInit) => answer()) as unknown as typeof fetch &
    ReturnType<typeof vi.fn>;
}

describe("requestClavisZoraz", () => {
  it("asks the relay and takes its code, sending the campaign and the user", async () => {
    const fetchImpl = fakeFetch(json(200, { clavis_zoraz: "WUJ1" }));
    expect(await requestClavisZoraz({ id: "f1" }, { id: "u1", name: "Mira" }, fetchImpl)).toBe("WUJ1");
    const [url, init] = fetchImpl.mock.calls[0] as [string, RequestInit];
    expect(url).toBe("http://127.0.0.1:8787/api/relay/host");
    expect(init.method).toBe("POST");
    expect(init.headers).toEqual({ "Content-Type": "application/json" });
    expect(init.body).toBe(JSON.stringify({ fabula_id: "f1", host_id: "u1", host_name: "Mira" }));
  });

  it('leaves out the host id without a user and names the host "Host"', async () => {
    const fetchImpl = fakeFetch(json(200, { clavis_zoraz: "ABCD" }));
    await requestClavisZoraz({ id: "f1" }, null, fetchImpl);
    expect((fetchImpl.mock.calls[0] as [string, RequestInit])[1].body).toBe(
      JSON.stringify({ fabula_id: "f1", host_name: "Host" }),
    );
  });

  it.each([
    ["the relay is down", down],
    ["a 500", json(500, { clavis_zoraz: "ABCD" })],
    ["a body that is not JSON", text(200, "<html>")],
    ["a 2xx without a code", json(200, {})],
  ])("falls back to a local code when %s", async (_name, answer) => {
    const code = await requestClavisZoraz({ id: "f1" }, null, fakeFetch(answer));
    expect(code).toMatch(/^[A-IK-TVX-Z]{4}$/);
  });
});

describe("validateClavisZoraz", () => {
  it.each([
    [
      "valid",
      json(200, { valid: true, fabula_id: "f1", host_id: "h1" }),
      { kind: "valid", fabula_id: "f1", host_id: "h1" },
    ],
    ["valid without ids", json(200, { valid: true }), { kind: "valid", fabula_id: undefined, host_id: undefined }],
    ["invalid", json(200, { valid: false }), { kind: "invalid" }],
    ["refused", json(404, { valid: false }), { kind: "failed", status: 404 }],
  ])("answers %s", async (_name, answer, expected) => {
    const fetchImpl = fakeFetch(answer);
    expect(await validateClavisZoraz("ABCD", fetchImpl)).toEqual(expected);
    expect((fetchImpl.mock.calls[0] as [string, RequestInit])[1].body).toBe('{"clavis_zoraz":"ABCD"}');
  });

  it.each([
    ["the relay is down", down],
    ["the body is not JSON", text(200, "nope")],
  ])("throws when %s", async (_name, answer) => {
    await expect(validateClavisZoraz("ABCD", fakeFetch(answer))).rejects.toThrow();
  });
});
