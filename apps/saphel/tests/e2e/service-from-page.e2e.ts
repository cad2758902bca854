// The stand-in as the page meets it in a real browser: cross-origin requests
// with preflight from the page's origin, the relay's WebSocket between a game
// master's and a player's browser contexts, and the failure switches.
import assert from "node:assert/strict";
import type { Page } from "playwright-core";
import { e2eTest } from "./harness/fixtures";

interface Fetched {
  status: number;
  statusText: string;
  body: string;
}

/** fetch from inside the page, against the base URL the harness gave it. */
function pageFetch(
  page: Page,
  path: string,
  init: { method?: string; body?: unknown; headers?: Record<string, string> } = {},
): Promise<Fetched | { failed: string }> {
  return page.evaluate(
    async ({ path, init }) => {
      const base = (window as unknown as { __SAPHEL_API_BASE__: string }).__SAPHEL_API_BASE__;
      try {
        const response = await fetch(base + path, {
          method: init.method ?? "GET",
          headers: { "Content-Type": "application/json", ...init.headers },
          ...(init.body === undefined ? {} : { body: JSON.stringify(init.body) }),
        });
        return { status: response.status, statusText: response.statusText, body: await response.text() };
      } catch (error) {
        return { failed: String(error) };
      }
    },
    { path, init },
  );
}

e2eTest("account requests from the page's origin pass CORS, bearer logout included", async ({ openPage }) => {
  const { page } = await openPage("player");
  const registered = await pageFetch(page, "/auth/register", {
    method: "POST",
    body: { display_name: "Lyra", email: "lyra@example.org", password: "pw" },
  });
  assert.ok("status" in registered, JSON.stringify(registered));
  assert.equal(registered.status, 201);
  const { access_token: access } = JSON.parse(registered.body) as { access_token: string };
  const out = await pageFetch(page, "/auth/logout", { method: "POST", headers: { Authorization: `Bearer ${access}` } });
  assert.ok("status" in out && out.status === 200, JSON.stringify(out));
});

e2eTest(
  "a game master and a player signal each other through the relay from two browser contexts",
  async ({ openPage }) => {
    const gm = await openPage("game master");
    const player = await openPage("player");

    // Each page opens the relay socket the way the session manager does and collects what arrives.
    const openSocket = (page: Page, hello: Record<string, string>): Promise<void> =>
      page.evaluate(
        (hello) =>
          new Promise<void>((resolve, reject) => {
            const w = window as unknown as { __SAPHEL_API_BASE__: string; relayInbox: unknown[]; relay: WebSocket };
            w.relayInbox = [];
            w.relay = new WebSocket(w.__SAPHEL_API_BASE__.replace(/^http/, "ws") + "/relay/ws");
            w.relay.onmessage = (event) => w.relayInbox.push(JSON.parse(String(event.data)));
            w.relay.onerror = () => reject(new Error("relay socket failed"));
            w.relay.onopen = () => {
              w.relay.send(JSON.stringify(hello));
              resolve();
            };
          }),
        hello,
      );
    const inbox = (page: Page, count: number): Promise<Array<Record<string, unknown>>> =>
      page
        .waitForFunction((n) => (window as unknown as { relayInbox: unknown[] }).relayInbox.length >= n, count)
        .then(() =>
          page.evaluate(() => (window as unknown as { relayInbox: Array<Record<string, unknown>> }).relayInbox),
        );
    const send = (page: Page, message: unknown): Promise<void> =>
      page.evaluate((m) => (window as unknown as { relay: WebSocket }).relay.send(JSON.stringify(m)), message);

    await openSocket(gm.page, { type: "host-session", clavisZoraz: "NOXA", peerId: "gm-1", peerName: "Game Master" });
    assert.equal((await inbox(gm.page, 1))[0]!.type, "session-ready");
    await openSocket(player.page, { type: "join-session", clavisZoraz: "NOXA", peerId: "pl-1", peerName: "Lyra" });
    assert.deepEqual((await inbox(player.page, 1))[0], { type: "host-info", hostId: "gm-1", hostName: "Game Master" });
    assert.deepEqual((await inbox(gm.page, 2))[1], { type: "peer-joined", peerId: "pl-1", peerName: "Lyra" });

    await send(gm.page, { type: "offer", to: "pl-1", payload: { type: "offer", sdp: "v=0" } });
    assert.deepEqual((await inbox(player.page, 2))[1], {
      type: "forwarded-offer",
      from: "gm-1",
      payload: { type: "offer", sdp: "v=0" },
    });

    await player.context.close();
    assert.deepEqual((await inbox(gm.page, 3))[2], { type: "peer-left", peerId: "pl-1" });
  },
);

e2eTest("the failure switches show in the page as the account expects them", async ({ openPage, service }) => {
  const { page } = await openPage("player");

  await service.force({ path: "/auth/login", status: 401, message: "Invalid email or password", times: 1 });
  const refused = await pageFetch(page, "/auth/login", { method: "POST", body: { email: "a@b.c", password: "x" } });
  assert.ok(
    "status" in refused && refused.status === 401 && JSON.parse(refused.body).message === "Invalid email or password",
    JSON.stringify(refused),
  );

  await service.force({ path: "/auth/login", status: 502, body: "text", statusText: "Bad Gateway", times: 1 });
  const html = await pageFetch(page, "/auth/login", { method: "POST", body: {} });
  assert.ok("status" in html && html.status === 502 && html.statusText === "Bad Gateway", JSON.stringify(html));
  assert.throws(() => JSON.parse((html as Fetched).body));

  await service.setDown("unavailable");
  const unavailable = await pageFetch(page, "/health");
  assert.ok("status" in unavailable && unavailable.status === 503, JSON.stringify(unavailable));

  await service.setDown("refuse");
  const unreachable = await pageFetch(page, "/health");
  assert.ok("failed" in unreachable, JSON.stringify(unreachable));

  await service.setDown("up");
  const back = await pageFetch(page, "/health");
  assert.ok("status" in back && back.status === 200, JSON.stringify(back));
});
