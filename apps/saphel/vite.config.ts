import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";

// The host embeds dist/ into its executable; file names carry content hashes.
export default defineConfig({
  plugins: [react()],
  define: {
    __SAPHEL_TURN_CREDENTIAL__: JSON.stringify(process.env.SAPHEL_TURN_CREDENTIAL ?? ""),
  },
  base: "/",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    target: "es2022",
    sourcemap: false,
    modulePreload: { polyfill: false },
  },
  worker: { format: "es" },
  server: { port: 5174, strictPort: true },
});
