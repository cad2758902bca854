// The service override belongs to the test build only: the page the desktop
// host ships (dist) reaches the service named by the build settings even
// when a script sets the override before the page runs; the test build
// (dist-test, what every other browser test opens) follows the override.
import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import settings from "../../../../config/build-settings.json" with { type: "json" };
import { API_BASE_GLOBAL, e2eTest, type Person } from "./harness/fixtures";
import { pageDist, shippedPageDist } from "./harness/paths";
import { serveStatic } from "./harness/staticServer";
import { STORES_GLOBAL } from "../../src/shell/testInspection";

const buildBase = settings.serviceBaseUrl;

/** The base of the first health check the page makes, seen on the wire. */
async function firstHealthBase(person: Person): Promise<string> {
  const { page, context } = person;
  // Nothing may reach whatever runs at the build's own address on this machine.
  await context.route(`${new URL(buildBase).origin}/**`, (route) => route.abort());
  const seen = page.waitForRequest((request) => request.url().endsWith("/health"), { timeout: 60_000 });
  await page.reload();
  return (await seen).url().replace(/\/health$/, "");
}

e2eTest("the shipped page ignores the service override; its test build follows it", async ({ openPage, service }) => {
  const shipped = await serveStatic(shippedPageDist);
  try {
    const cases = [
      { build: "test build", open: () => openPage("test build"), expected: service.baseUrl },
      {
        build: "shipped page",
        open: async () => {
          const person = await openPage("shipped page");
          await person.page.goto(shipped.url);
          return person;
        },
        expected: buildBase,
      },
    ];
    for (const { build, open, expected } of cases) {
      const person = await open();
      assert.equal(
        await person.page.evaluate((name) => (window as unknown as Record<string, unknown>)[name], API_BASE_GLOBAL),
        service.baseUrl,
        `${build}: the override was set before the page ran`,
      );
      assert.equal(await firstHealthBase(person), expected, build);
    }
  } finally {
    await shipped.close();
  }
});

e2eTest("the shipped page's scripts hold no trace of the test builds' overrides; the test build's do", async () => {
  const mentions = (folder: string, name: string) =>
    readdirSync(join(folder, "assets"))
      .filter((file) => file.endsWith(".js"))
      .filter((file) => readFileSync(join(folder, "assets", file), "utf8").includes(name));
  // The service address, and the stores a test inside the page reads.
  for (const name of [API_BASE_GLOBAL, STORES_GLOBAL]) {
    assert.deepEqual(mentions(shippedPageDist, name), [], name);
    assert.notDeepEqual(mentions(pageDist, name), [], name);
  }
});
