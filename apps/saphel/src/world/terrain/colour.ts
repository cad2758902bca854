// Colours of the terrain grids: 0xRRGGBB integers whose bytes are linear-light
// channel values. A colour the user picks (an sRGB hex text) goes through
// three's colour management, which applies the sRGB transfer function.
import { Color } from "three";

const scratch = new Color();

/** An sRGB colour text ("#rrggbb") in linear light, packed as floor(channel · 255) bytes. */
export function srgbHexToLinearPacked(hex: string): number {
  scratch.setStyle(hex);
  return packLinear(scratch.r, scratch.g, scratch.b);
}

/** Linear channel values 0..1 packed as floor(value · 255) per byte. */
export function packLinear(r: number, g: number, b: number): number {
  const byte = (v: number) => Math.min(255, Math.max(0, Math.floor(v * 255)));
  return (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

/** Channel values 0..1 (linear light) of a packed grid colour. */
export function unpackLinear(packed: number): [number, number, number] {
  return [((packed >> 16) & 255) / 255, ((packed >> 8) & 255) / 255, (packed & 255) / 255];
}
