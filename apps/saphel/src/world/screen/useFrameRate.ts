// Display frames counted and published once at least a second has passed.
import { useEffect, useState } from "react";

export function useFrameRate(): number {
  const [fps, setFps] = useState(0);
  useEffect(() => {
    let frames = 0;
    let since = performance.now();
    let handle = requestAnimationFrame(function count(now) {
      handle = requestAnimationFrame(count);
      frames += 1;
      const elapsed = now - since;
      if (elapsed >= 1000) {
        setFps(Math.round((frames * 1000) / elapsed));
        frames = 0;
        since = now;
      }
    });
    return () => cancelAnimationFrame(handle);
  }, []);
  return fps;
}

/** The read-out's colour: green from 50, amber from 30, red below. */
export function frameRateColour(fps: number): string {
  if (fps >= 50) return "#22c55e";
  if (fps >= 30) return "#f59e0b";
  return "#ef4444";
}
