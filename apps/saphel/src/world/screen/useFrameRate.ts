// The world view's frame rate while it runs, published once a second from the
// count its frame loop keeps (see displayFrames): nothing runs per frame for
// the read-out, and a second in which the view ran no frames keeps the last
// figure.
import { useEffect, useState } from "react";
import { takeFrameRate } from "../view/displayFrames";

const PERIOD_MS = 1000;

export function useFrameRate(): number {
  const [fps, setFps] = useState(0);
  useEffect(() => {
    takeFrameRate();
    const timer = setInterval(() => {
      const rate = takeFrameRate();
      if (rate !== null) setFps(Math.round(rate));
    }, PERIOD_MS);
    return () => clearInterval(timer);
  }, []);
  return fps;
}

/** The read-out's colour: green from 50, amber from 30, red below. */
export function frameRateColour(fps: number): string {
  if (fps >= 50) return "#22c55e";
  if (fps >= 30) return "#f59e0b";
  return "#ef4444";
}
