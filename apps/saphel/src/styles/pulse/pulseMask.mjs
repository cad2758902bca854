// The pulse of the live-session dots as a looping animated PNG of one pixel
// whose alpha goes from 1 down to a low and back, eased in and out like CSS's
// `ease-in-out`. Used as the dots' mask: the browser advances an animated
// image off the page's thread, where an opacity keyframe animation is ticked
// and restyled on the page's thread in every frame that anything else (a
// keystroke) causes.
// Run `node src/styles/pulse/pulseMask.mjs` to write the masks next to this file.
import { writeFileSync } from "node:fs";
import { deflateSync } from "node:zlib";

/** The masks the styles use: name, period, lowest opacity. */
export const PULSE_MASKS = [
  { file: "pulse-1600ms.png", periodMs: 1600, low: 0.5 },
  { file: "pulse-1500ms.png", periodMs: 1500, low: 0.5 },
];

/** Frames per period: 25 a second for 1.6 s, a step the eye does not tell from a smooth fade on a dot this small. */
export const PULSE_FRAMES = 40;

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, "latin1");
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

/** CSS `ease-in-out`, cubic-bezier(0.42, 0, 0.58, 1), at progress `x`. */
export function easeInOut(x) {
  const [x1, x2] = [0.42, 0.58];
  const curve = (t, a, b) => 3 * a * t * (1 - t) ** 2 + 3 * b * t * t * (1 - t) + t ** 3;
  let lo = 0;
  let hi = 1;
  for (let i = 0; i < 40; i++) {
    const mid = (lo + hi) / 2;
    if (curve(mid, x1, x2) < x) lo = mid;
    else hi = mid;
  }
  return curve((lo + hi) / 2, 0, 1);
}

/** The opacity at `phase` (0..1) of a pulse 1 → `low` → 1, each half eased in and out. */
export function pulseOpacity(phase, low) {
  const half = phase < 0.5 ? phase * 2 : phase * 2 - 1;
  const eased = easeInOut(half);
  return phase < 0.5 ? 1 - (1 - low) * eased : low + (1 - low) * eased;
}

/** The looping animated PNG (grey and alpha, one pixel) of a pulse of `periodMs`. */
export function pulseMask(periodMs, low) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(1, 0);
  header.writeUInt32BE(1, 4);
  header.set([8, 4, 0, 0, 0], 8); // 8 bits, grey with alpha
  const control = Buffer.alloc(8);
  control.writeUInt32BE(PULSE_FRAMES, 0); // frames; 0 plays: for ever
  const parts = [Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header), chunk("acTL", control)];
  let sequence = 0;
  for (let i = 0; i < PULSE_FRAMES; i++) {
    const frame = Buffer.alloc(26);
    frame.writeUInt32BE(sequence++, 0);
    frame.writeUInt32BE(1, 4);
    frame.writeUInt32BE(1, 8);
    // offsets 0, 0; delay periodMs / PULSE_FRAMES ms as a fraction of a second
    frame.writeUInt16BE(periodMs, 20);
    frame.writeUInt16BE(PULSE_FRAMES * 1000, 22);
    parts.push(chunk("fcTL", frame));
    const alpha = Math.round(255 * pulseOpacity(i / PULSE_FRAMES, low));
    const pixels = deflateSync(Buffer.from([0, 255, alpha]));
    if (i === 0) parts.push(chunk("IDAT", pixels));
    else {
      const data = Buffer.alloc(4 + pixels.length);
      data.writeUInt32BE(sequence++, 0);
      pixels.copy(data, 4);
      parts.push(chunk("fdAT", data));
    }
  }
  parts.push(chunk("IEND", Buffer.alloc(0)));
  return Buffer.concat(parts);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  for (const { file, periodMs, low } of PULSE_MASKS) {
    writeFileSync(new URL(file, import.meta.url), pulseMask(periodMs, low));
  }
}
