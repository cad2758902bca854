import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./App";
import { applyAccentColor } from "./frame/theme/applyAccentColor";
import { useThemeStore } from "./frame/theme/useThemeStore";
import { exposeStoresToTests } from "./shell/testInspection";
import "./styles/index.css";

exposeStoresToTests();

const rootElement = document.getElementById("root");
if (rootElement) {
  // The saved accent colour is on the root element before the first paint.
  applyAccentColor(useThemeStore.getState().favColor);
  createRoot(rootElement).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}
