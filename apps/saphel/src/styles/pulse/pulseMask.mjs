// The pulses of the page's small live markers as looping animated PNGs, used
// as masks: the browser advances an animated image off the page's thread,
// where a keyframe animation is ticked and restyled on the page's thread in
// every frame that anything else (a keystroke) causes.
// - A pulse: one pixel whose alpha goes from 1 down to a low and back, each
//   half eased in and out like CSS's `ease-in-out` (the live-session dots,
//   CODEX's session dots, the unread dots and the dock bar's unread button).
// - A ping: a disc that grows to twice its size while it fades out, eased
//   like `cubic-bezier(0, 0, 0.2, 1)` over the first three quarters of the
//   period and gone for the last (the dock bar's unread ping).
// Run `node src/styles/pulse/pulseMask.mjs` to write the masks next to this file.
import { writeFileSync } from "node:fs";
import { deflateSync } from "node:zlib";

/** The pulse masks the styles use: name, period, lowest opacity. */
export const PULSE_MASKS = [
  { file: "pulse-1600ms.png", periodMs: 1600, low: 0.5 },
  { file: "pulse-1500ms.png", periodMs: 1500, low: 0.5 },
  { file: "pulse-1500ms-low35.png", periodMs: 1500, low: 0.35 },
];

/** The ping mask: its period, its frames, and its side in pixels (twice the CSS pixels of the box it masks). */
export const PING_MASK = { file: "ping-1000ms.png", periodMs: 1000, frames: 50, side: 32 };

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

/** A CSS `cubic-bezier(x1, y1, x2, y2)` timing function at progress `x`. */
export function cubicBezier(x1, y1, x2, y2, x) {
  const curve = (t, a, b) => 3 * a * t * (1 - t) ** 2 + 3 * b * t * t * (1 - t) + t ** 3;
  let lo = 0;
  let hi = 1;
  for (let i = 0; i < 40; i++) {
    const mid = (lo + hi) / 2;
    if (curve(mid, x1, x2) < x) lo = mid;
    else hi = mid;
  }
  return curve((lo + hi) / 2, y1, y2);
}

/** CSS `ease-in-out`, cubic-bezier(0.42, 0, 0.58, 1), at progress `x`. */
export function easeInOut(x) {
  return cubicBezier(0.42, 0, 0.58, 1, x);
}

/** The opacity at `phase` (0..1) of a pulse 1 → `low` → 1, each half eased in and out. */
export function pulseOpacity(phase, low) {
  const half = phase < 0.5 ? phase * 2 : phase * 2 - 1;
  const eased = easeInOut(half);
  return phase < 0.5 ? 1 - (1 - low) * eased : low + (1 - low) * eased;
}

/**
 * A looping animated PNG, grey and alpha, of `frames` (each `side` × `side`
 * alpha values, 0..1, row by row), each shown for `periodMs / frames.length`.
 */
export function animatedMask(side, frames, periodMs) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(side, 0);
  header.writeUInt32BE(side, 4);
  header.set([8, 4, 0, 0, 0], 8); // 8 bits, grey with alpha
  const control = Buffer.alloc(8);
  control.writeUInt32BE(frames.length, 0); // frames; 0 plays: for ever
  const parts = [Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header), chunk("acTL", control)];
  let sequence = 0;
  frames.forEach((alphas, i) => {
    const frame = Buffer.alloc(26);
    frame.writeUInt32BE(sequence++, 0);
    frame.writeUInt32BE(side, 4);
    frame.writeUInt32BE(side, 8);
    // offsets 0, 0; delay periodMs / frames ms as a fraction of a second
    frame.writeUInt16BE(periodMs, 20);
    frame.writeUInt16BE(frames.length * 1000, 22);
    parts.push(chunk("fcTL", frame));
    const raw = Buffer.alloc(side * (1 + 2 * side));
    for (let y = 0; y < side; y++) {
      const row = y * (1 + 2 * side); // filter byte 0, then grey and alpha per pixel
      for (let x = 0; x < side; x++) {
        raw[row + 1 + 2 * x] = 255;
        raw[row + 2 + 2 * x] = Math.round(255 * alphas[y * side + x]);
      }
    }
    const pixels = deflateSync(raw);
    if (i === 0) parts.push(chunk("IDAT", pixels));
    else {
      const data = Buffer.alloc(4 + pixels.length);
      data.writeUInt32BE(sequence++, 0);
      pixels.copy(data, 4);
      parts.push(chunk("fdAT", data));
    }
  });
  parts.push(chunk("IEND", Buffer.alloc(0)));
  return Buffer.concat(parts);
}

/** The frames of a pulse (one pixel each) down to `low`. */
export function pulseFrames(low) {
  return Array.from({ length: PULSE_FRAMES }, (_, i) => [pulseOpacity(i / PULSE_FRAMES, low)]);
}

/** The looping animated PNG of a pulse of `periodMs`. */
export function pulseMask(periodMs, low) {
  return animatedMask(1, pulseFrames(low), periodMs);
}

/** The ping's scale and opacity at `phase` (0..1): it grows from 1 to 2 and fades out by three quarters, then stays gone. */
export function pingAt(phase) {
  const grown = phase >= 0.75 ? 1 : cubicBezier(0, 0, 0.2, 1, phase / 0.75);
  return { scale: 1 + grown, opacity: 1 - grown };
}

/**
 * The ping's frames: a disc of half the mask's side at scale 1, centred, its
 * edge smoothed by the share of each pixel it covers (4 × 4 samples).
 */
export function pingFrames({ frames, side } = PING_MASK) {
  const samples = 4;
  return Array.from({ length: frames }, (_, i) => {
    const { scale, opacity } = pingAt(i / frames);
    const radius = (side / 4) * scale;
    const alphas = new Array(side * side).fill(0);
    if (opacity === 0) return alphas;
    for (let y = 0; y < side; y++)
      for (let x = 0; x < side; x++) {
        let inside = 0;
        for (let sy = 0; sy < samples; sy++)
          for (let sx = 0; sx < samples; sx++) {
            const dx = x + (sx + 0.5) / samples - side / 2;
            const dy = y + (sy + 0.5) / samples - side / 2;
            if (dx * dx + dy * dy <= radius * radius) inside += 1;
          }
        alphas[y * side + x] = (inside / samples ** 2) * opacity;
      }
    return alphas;
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  for (const { file, periodMs, low } of PULSE_MASKS) {
    writeFileSync(new URL(file, import.meta.url), pulseMask(periodMs, low));
  }
  writeFileSync(
    new URL(PING_MASK.file, import.meta.url),
    animatedMask(PING_MASK.side, pingFrames(), PING_MASK.periodMs),
  );
}
