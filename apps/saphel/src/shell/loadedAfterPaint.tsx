// A screen whose code loads the first time it is shown, and only once the
// screen's loading view has been painted: asking for a chunk puts a link into
// the page for each of its dependencies, which costs the click more than
// drawing the loading view does.
import { lazy, type ComponentType } from "react";
import { afterNextPaint } from "./afterNextPaint";

export function loadedAfterPaint(load: () => Promise<ComponentType>): ComponentType {
  const Loaded = lazy(async () => ({ default: await load() }));
  // Suspends (showing the nearest loading view) until the paint after the first showing.
  return lazy(async () => {
    await afterNextPaint();
    return { default: () => <Loaded /> };
  });
}
