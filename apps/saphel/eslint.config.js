// Lint of the page: typescript-eslint's recommended rules, the React hooks
// rules, and the one-way order of the page's folders:
//   shell → app folders → frame → workspace → host.
import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

const TESTS = ["**/*.test.ts", "**/*.test.tsx", "**/testing/**"];
const APP_FOLDERS = ["authoring", "props", "world", "characters", "sessions", "library", "layout"];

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
