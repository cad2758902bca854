// Shared set-up of the account, shell and panel specs: the service stand-in
// on a free loopback port, the page built and served on another, and a fresh
// Chromium whose folder picker answers an origin-private folder.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { dirname, extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { build } from "vite";

const here = dirname(fileURLToPath(import.meta.url));
export const appRoot = join(here, "..", "..");
const servicesRoot = join(appRoot, "..", "..", "services");

export const CHROMIUM_FLAGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

/** The stand-in service with its test controls, on 127.0.0.1 at a free port. */
export async function startStandIn() {
  const dataDir = mkdtempSync(join(tmpdir(), "saphel-standin-"));
  const child = spawn(
    join(servicesRoot, "node_modules", ".bin", "tsx"),
    ["src/main.ts", "--port", "0", "--test-controls", "--data-file", join(dataDir, "state.json")],
    { cwd: servicesRoot, stdio: ["ignore", "pipe", "inherit"] },
  );
  const urls = await new Promise((resolve, reject) => {
    let text = "";
    const found = {};
    child.once("exit", (code) => reject(new Error(`stand-in exited with ${code}`)));
    child.stdout.on("data", (chunk) => {
      text += String(chunk);
      const base = /listening on (\S+)/.exec(text);
      const control = /test controls on (\S+)/.exec(text);
      if (base) found.base = base[1];
      if (control) found.control = control[1];
      if (found.base && found.control) resolve(found);
    });
  });
  const control = async (path, body) => {
    const response = await fetch(urls.control + path, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify(body ?? {}),
    });
    if (!response.ok) throw new Error(`control ${path}: ${response.status} ${await response.text()}`);
  };
  return {
    base: urls.base,
    control,
    /** A direct request to the service, as a test's own client. */
    api: async (path, body) => {
      const response = await fetch(urls.base + path, {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify(body),
      });
      return { status: response.status, body: await response.json().catch(() => null) };
    },
    async stop() {
      child.kill("SIGTERM");
      await new Promise((resolve) => (child.exitCode !== null ? resolve() : child.once("exit", resolve)));
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

/** Builds the page with its own configuration and serves it on 127.0.0.1 at a free port. */
export async function servePage() {
  const outDir = mkdtempSync(join(tmpdir(), "saphel-page-"));
  await build({ root: appRoot, logLevel: "error", build: { outDir, emptyOutDir: true } });
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml", ".png": "image/png" };
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = normalize(join(outDir, path === "/" ? "index.html" : path));
    if (!file.startsWith(outDir) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "content-type": types[extname(file)] ?? "application/octet-stream" });
    response.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    async stop() {
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
      rmSync(outDir, { recursive: true, force: true });
    },
  };
}

/**
 * A fresh browser profile pointed at the stand-in. Its folder picker answers
 * an origin-private folder, the only folder a headless browser can hand over.
 */
export async function openBrowser(apiBase) {
  const profile = mkdtempSync(join(tmpdir(), "saphel-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: CHROMIUM_FLAGS,
    viewport: { width: 1400, height: 900 },
  });
  await context.addInitScript((base) => {
    window.__SAPHEL_API_BASE__ = base;
    window.showDirectoryPicker = async () =>
      (await navigator.storage.getDirectory()).getDirectoryHandle("campaign-room", { create: true });
  }, apiBase);
  const page = context.pages()[0] ?? (await context.newPage());
  const pageErrors = [];
  page.on("pageerror", (error) => pageErrors.push(String(error)));
  return {
    context,
    page,
    pageErrors,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/** Waits past the start screen and "INITIALIZING..." to the welcome view and chooses the workspace folder. */
export async function reachWelcome(page, { chooseFolder = true } = {}) {
  await page.locator("[data-view='welcome']").waitFor();
  if (chooseFolder && (await page.locator("[data-workspace-path]").count()) === 0) {
    await page.getByRole("button", { name: "SELECT" }).click();
    await page.locator("[data-workspace-path]").waitFor();
  }
}

let counter = 0;
/** A user no other test uses. */
export function freshUser() {
  counter += 1;
  const tag = `${process.pid}-${Date.now()}-${counter}`;
  return { name: `Ada ${counter}`, email: `ada-${tag}@example.test`, password: "correct horse" };
}

/** Registers through the registration view and waits for the shell. */
export async function registerThroughPage(page, user) {
  await page.getByRole("button", { name: "CREATE ACCOUNT" }).click();
  const form = page.locator("[data-view='register']");
  await form.locator("input[name=displayName]").fill(user.name);
  await form.locator("input[name=email]").fill(user.email);
  await form.locator("input[name=password]").fill(user.password);
  await form.locator("input[name=confirmPassword]").fill(user.password);
  await form.getByRole("button", { name: "[ CREATE ACCOUNT ]" }).click();
  await page.getByRole("navigation", { name: "Apps" }).waitFor();
}
