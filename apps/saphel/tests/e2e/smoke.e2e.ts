// The built page loads, mounts its root element, and sees the stand-in's
// base URL before any of its own scripts run.
import assert from "node:assert/strict";
import { API_BASE_GLOBAL, e2eTest } from "./harness/fixtures";

e2eTest("the built page loads with its root element and the service override", async ({ openPage, service }) => {
  const { page, pageErrors } = await openPage("visitor");
  assert.equal(await page.title(), "TovrinSaphel");
  assert.equal(await page.locator("#root").count(), 1);
  assert.equal(
    await page.evaluate((name) => (window as unknown as Record<string, unknown>)[name], API_BASE_GLOBAL),
    service.baseUrl,
  );
  assert.deepEqual(pageErrors, []);
});
