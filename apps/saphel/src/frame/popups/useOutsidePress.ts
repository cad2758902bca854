// Closing a popup (a menu, a drop-down, a colour panel) when the mouse is
// pressed anywhere outside it.
import { useEffect, useRef, type RefObject } from "react";

/** While `open`, a mouse press outside `root` calls `close`. */
export function useOutsidePress(root: RefObject<HTMLElement | null>, open: boolean, close: () => void): void {
  const latest = useRef(close);
  useEffect(() => {
    latest.current = close;
  });
  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (root.current && !root.current.contains(event.target as Node)) latest.current();
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [open, root]);
}
