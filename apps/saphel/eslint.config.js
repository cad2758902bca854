// Lint of the page: typescript-eslint's recommended rules, the React hooks
// rules, and the one-way order of the page's folders:
//   shell → app folders → frame → workspace → host.
import path from "node:path";
import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";
import appFolders from "./lint/appFolders.js";

const TESTS = ["**/*.test.ts", "**/*.test.tsx", "**/testing/**"];
const APP_FOLDERS = ["authoring", "props", "world", "characters", "sessions", "library", "layout"];
// The app folders and the sketch module they share: each is reached from the
// others only through its face (index.ts), and they form no cycle.
const FACED_FOLDERS = [...APP_FOLDERS, "sketch"];

/** Imports a folder must not make: every folder above it in the order. */
function below(forbidden, message) {
  return {
    "no-restricted-imports": ["error", { patterns: [{ regex: `(^|/)(${forbidden.join("|")})(/|$)`, message }] }],
  };
}

export default tseslint.config(
  { ignores: ["dist/**", "dist-test/**", "node_modules/**", "src/sketch/wasm/**", "test-artifacts/**"] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ["**/*.{ts,tsx}"],
    plugins: { "react-hooks": reactHooks },
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    rules: {
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "error",
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_" }],
    },
  },
  {
    files: ["**/*.{js,mjs,cjs}"],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
  },
  // Probe scripts that a test fills in before the host injects them.
  { files: ["tests/**/*probe.js"], languageOptions: { globals: { __SETTINGS__: "readonly" } } },
  {
    files: ["src/frame/**"],
    ignores: TESTS,
    rules: below(["shell", ...APP_FOLDERS], "frame is shared: it imports no app and not the shell"),
  },
  {
    files: APP_FOLDERS.map((f) => `src/${f}/**`),
    ignores: TESTS,
    rules: below(["shell"], "an app never imports the shell"),
  },
  {
    files: FACED_FOLDERS.map((f) => `src/${f}/**/*.{ts,tsx}`),
    ignores: TESTS,
    plugins: { local: appFolders },
    rules: {
      "local/app-folders": ["error", { srcRoot: path.join(import.meta.dirname, "src"), apps: FACED_FOLDERS }],
    },
  },
  {
    files: ["src/workspace/**"],
    ignores: TESTS,
    rules: below(["shell", "frame", ...APP_FOLDERS], "workspace imports only host"),
  },
  {
    files: ["src/host/**"],
    ignores: TESTS,
    rules: below(["shell", "frame", "workspace", ...APP_FOLDERS], "host imports nothing of the page"),
  },
);
