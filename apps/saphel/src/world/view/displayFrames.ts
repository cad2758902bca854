// The world view's frame rate, counted by its frame loop for the read-out:
// the read-out samples the count rather than running a frame loop of its
// own. The loop runs only while the view has something to do (see
// redrawDemand), so the rate is taken over the time it ran: frames that follow
// one another within GAP_MS count, with the time between them; a pause ends
// a run.
const GAP_MS = 100;

let last = -Infinity;
let frames = 0;
let runMs = 0;

/** Counts the display frame the view runs at `now` (the frame's time stamp). */
export function countDisplayFrame(now: number): void {
  const since = now - last;
  last = now;
  if (since <= 0 || since > GAP_MS) return;
  frames += 1;
  runMs += since;
}

/** Frames a second while the view ran since the last call, or null if it did not run. */
export function takeFrameRate(): number | null {
  const rate = runMs > 0 ? (frames * 1000) / runMs : null;
  frames = 0;
  runMs = 0;
  return rate;
}
