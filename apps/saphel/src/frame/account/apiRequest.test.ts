import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { apiRequestAt } from "./apiRequest";
import { json, startRouteServer, type RouteServer } from "./testing/routeServer";

let service: RouteServer;
beforeAll(async () => {
  service = await startRouteServer();
});
afterAll(() => service.close());
beforeEach(() => {
  service.routes.clear();
  service.seen.length = 0;
});

describe("apiRequest", () => {
  it("answers the parsed body of a 2xx answer and sends JSON headers with the caller's over them", async () => {
    service.routes.set("POST /echo", (req, res) => json(res, 201, { got: JSON.parse(req.body) }));
    const result = await apiRequestAt(service.base, "/echo", {
      method: "POST",
      body: JSON.stringify({ a: 1 }),
      headers: { Authorization: "Bearer t" },
    });
    expect(result).toEqual({ ok: true, data: { got: { a: 1 } } });
    expect(service.seen[0].headers["content-type"]).toBe("application/json");
    expect(service.seen[0].headers.authorization).toBe("Bearer t");
  });

  it.each([
    [
      "an error with a message",
      401,
      "Unauthorized",
      JSON.stringify({ message: "Invalid credentials" }),
      "Invalid credentials",
    ],
    ["an error with an empty message", 400, "Bad Request", JSON.stringify({ message: "" }), "Request failed"],
    ["an error without a message", 500, "Internal", JSON.stringify({ code: 7 }), "Request failed"],
    ["an error whose body is not JSON", 502, "Bad Gateway", "<html>oops</html>", "Bad Gateway"],
    ["a non-JSON error with no status text", 503, "", "down", "Request failed"],
  ])("%s", async (_name, status, statusText, body, expected) => {
    service.routes.set("GET /fail", (_req, res) => {
      res.writeHead(status, statusText);
      res.end(body);
    });
    expect(await apiRequestAt(service.base, "/fail")).toEqual({ ok: false, error: expected });
  });

  it("reports a 2xx answer whose body is not JSON as a failure with the parser's message", async () => {
    service.routes.set("GET /text", (_req, res) => {
      res.writeHead(200);
      res.end("plain text");
    });
    const result = await apiRequestAt(service.base, "/text");
    expect(result.ok).toBe(false);
    if (!result.ok) expect(result.error).toMatch(/JSON/);
  });

  it("reports a refused connection instead of throwing", async () => {
    const dead = await startRouteServer();
    const base = dead.base;
    await dead.close();
    const result = await apiRequestAt(base, "/health");
    expect(result.ok).toBe(false);
    if (!result.ok) expect(result.error).not.toBe("");
  });
});
