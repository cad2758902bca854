import { defineConfig } from "vitest/config";

export default defineConfig({
  define: {
    __SAPHEL_TURN_CREDENTIAL__: JSON.stringify(""),
  },
  test: {
    include: ["src/**/*.test.ts", "src/**/*.test.tsx"],
    environment: "node",
  },
});
