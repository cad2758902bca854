// A screen whose code loads the first time it is shown, and only once the
// screen's loading view has been painted: asking for a chunk puts a link into
// the page for each of its dependencies, which costs the click more than
// drawing the loading view does.
import { lazy, type ComponentType } from "react";
import { afterNextPaint } from "./afterNextPaint";

export interface LoadedAfterPaint {
  Screen: ComponentType;
  /** True once the screen's code has loaded: showing it no longer waits. */
  loaded(): boolean;
}

export function loadedAfterPaint(load: () => Promise<ComponentType>): LoadedAfterPaint {
  let loaded = false;
  const Loaded = lazy(async () => {
    const Screen = await load();
    loaded = true;
    return { default: Screen };
  });
  // Suspends (showing the nearest loading view) until the paint after the first showing.
  const Screen = lazy(async () => {
    await afterNextPaint();
    return { default: () => <Loaded /> };
  });
  return { Screen, loaded: () => loaded };
}
