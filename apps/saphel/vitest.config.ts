import { defineConfig } from "vitest/config";

export default defineConfig({
  define: {
    __SAPHEL_TURN_CREDENTIAL__: JSON.stringify(""),
  },
  test: {
    include: ["src/**/*.test.ts", "src/**/*.test.tsx", "lint/**/*.test.ts"],
    setupFiles: ["tests/unit-setup/patientWaits.ts"],
    environment: "node",
    // Each test file runs in a worker thread of its own rather than a forked
    // process: it costs less processor time to start (about an eighth less
    // over a sample of the files, on two processors), and on a busy machine
    // a forked worker could fail to answer its start in time and take its
    // file's tests with it. Each file still gets its own module graph.
    pool: "threads",
    // A test's first import of a screen transforms a large module graph; on a
    // busy machine (the test command runs other stages beside this one) that
    // alone can pass the default 5 s. The limits only stop a test that hangs.
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
