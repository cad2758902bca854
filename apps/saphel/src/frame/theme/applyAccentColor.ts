import { ACCENT_TOKENS } from "./designTokens";

/**
 * Sets the accent colour as inline custom properties of the document root,
 * which take precedence over the stylesheet's values; every token that
 * refers to them follows.
 */
export function applyAccentColor(color: string, root: HTMLElement = document.documentElement): void {
  root.style.setProperty(ACCENT_TOKENS.fav, color);
  root.style.setProperty(ACCENT_TOKENS.favDim, `${color}80`);
  root.style.setProperty(ACCENT_TOKENS.favGlow, `${color}40`);
}
