// Floating panels give an editor's own controls room: while the editor is
// open, every panel whose frame lies over one of its controls steps aside
// into the dock bar, and comes back where it was when the editor closes
// (unless the user brought it back or closed it meanwhile).
import { useLayoutEffect, type RefObject } from "react";
import { SATELLITE_IDS, type SatelliteId } from "./satelliteCatalog";
import { useSatelliteStore, type SatelliteState } from "./useSatelliteStore";

/** The panels drawn in a floating frame ("fabricator" is a layer over the whole window instead). */
const FRAMED: readonly SatelliteId[] = SATELLITE_IDS.filter((id) => id !== "fabricator");

function covers(panel: SatelliteState, control: DOMRect): boolean {
  const { x, y } = panel.position;
  const { width, height } = panel.size;
  return x < control.right && x + width > control.left && y < control.bottom && y + height > control.top;
}

/** The floating panels lying over a control of `editor` (its children are its controls). */
function panelsOver(editor: HTMLElement): SatelliteId[] {
  const controls = [...editor.children]
    .map((child) => child.getBoundingClientRect())
    .filter((r) => r.width > 0 && r.height > 0);
  const { satellites } = useSatelliteStore.getState();
  return FRAMED.filter((id) => {
    const panel = satellites[id];
    return panel.isOpen && !panel.isMinimized && !panel.isDocked && controls.some((r) => covers(panel, r));
  });
}

/** While `shown`, panels over `editor`'s controls wait in the dock bar. */
export function usePanelsStepAside(editor: RefObject<HTMLElement | null>, shown: boolean): void {
  useLayoutEffect(() => {
    const element = editor.current;
    if (!shown || !element) return;
    const aside = panelsOver(element);
    const store = useSatelliteStore.getState();
    for (const id of aside) store.minimizeSatellite(id);
    return () => {
      const now = useSatelliteStore.getState();
      for (const id of aside) if (now.satellites[id].isOpen && now.satellites[id].isMinimized) now.restoreSatellite(id);
    };
  }, [editor, shown]);
}
