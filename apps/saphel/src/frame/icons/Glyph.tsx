import { memo, type CSSProperties } from "react";
import { ICONS, isGlyphName } from "./iconSet";

export interface GlyphProps {
  name: string;
  /** A number is taken in em (2 means "2em"); text is used as it is. */
  size?: number | string;
  className?: string;
  style?: CSSProperties;
}

/**
 * Draws one icon of the icon set at the size and colour of the surrounding
 * text. Drawn again only when its props change, so an owner drawn on every
 * key leaves its icons as they are.
 */
export const Glyph = memo(function Glyph({ name, size = "1em", className = "", style }: GlyphProps) {
  if (!isGlyphName(name)) {
    console.warn(`Glyph "${name}" not found`);
    return <span className={className}>?</span>;
  }
  const length = typeof size === "number" ? `${size}em` : size;
  return (
    <svg
      viewBox="0 0 24 24"
      fill="currentColor"
      fillRule="evenodd"
      aria-hidden="true"
      focusable="false"
      className={className ? `inline-block ${className}` : "inline-block"}
      style={{ width: length, height: length, verticalAlign: "middle", ...style }}
    >
      {ICONS[name]}
    </svg>
  );
});
