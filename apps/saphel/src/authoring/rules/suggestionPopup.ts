// The floating box of the "@" list: attached to the page body, anchored
// below the caret, aligned at its start, shown at once.
import { autoUpdate, computePosition, flip, shift, type VirtualElement } from "@floating-ui/dom";

export interface SuggestionPopup {
  /** Anchors the popup to a rectangle getter; a getter that gives nothing hides it. */
  anchor(rect: (() => DOMRect | null) | null | undefined): void;
  destroy(): void;
}

export function createSuggestionPopup(content: HTMLElement): SuggestionPopup {
  const box = document.createElement("div");
  box.className = "saphel-popup-box term-suggestion-popup";
  box.style.position = "absolute";
  box.style.top = "0";
  box.style.left = "0";
  box.style.zIndex = "1000";
  box.appendChild(content);
  let stopUpdates: (() => void) | null = null;

  function detach() {
    stopUpdates?.();
    stopUpdates = null;
    box.remove();
  }

  return {
    anchor(rect) {
      const first = rect?.() ?? null;
      if (!rect || !first) {
        // Without the caret's rectangle there is nothing to anchor to: the
        // list still filters, but no popup is shown.
        detach();
        return;
      }
      const reference: VirtualElement = { getBoundingClientRect: () => rect() ?? first };
      if (!box.isConnected) document.body.appendChild(box);
      stopUpdates?.();
      const place = () =>
        void computePosition(reference, box, {
          placement: "bottom-start",
          middleware: [flip(), shift({ padding: 4 })],
        }).then(({ x, y }) => {
          box.style.left = `${x}px`;
          box.style.top = `${y}px`;
        });
      stopUpdates = autoUpdate(reference, box, place);
    },
    destroy: detach,
  };
}
