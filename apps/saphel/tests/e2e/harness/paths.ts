// Folders the browser tests use, from this file's place in the repository.
import { fileURLToPath } from "node:url";

export const repoRoot = fileURLToPath(new URL("../../../../../", import.meta.url));
/** The page's test build (`vite build --mode testbuild`): the shipped page that also takes the harness's overrides. */
export const pageDist = fileURLToPath(new URL("../../../dist-test/", import.meta.url));
/** The shipped page, as the desktop host embeds it: it takes no override. */
export const shippedPageDist = fileURLToPath(new URL("../../../dist/", import.meta.url));
export const servicesDir = fileURLToPath(new URL("../../../../../services/", import.meta.url));
export const artifactsDir = fileURLToPath(new URL("../../../../../test-artifacts/e2e/", import.meta.url));
