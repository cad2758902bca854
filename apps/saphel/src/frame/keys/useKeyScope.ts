// A component's scope in the page's key router, registered while it is
// mounted (and `active`). The handlers may change on every render: the
// router always calls the latest ones, and the scope keeps its place. A
// scope comes and goes in the same commit as what it belongs to appears or
// goes on screen, so a key pressed once the screen shows a change already
// goes where the screen says (a question just closed takes no more keys).
import { useLayoutEffect, useRef } from "react";
import { registerKeyScope, type KeyScope } from "./keyRouter";

export function useKeyScope(scope: KeyScope, active = true): void {
  const latest = useRef(scope);
  useLayoutEffect(() => {
    latest.current = scope;
  });
  const { layer, modal, canvas, depth } = scope;
  const fieldKeys = scope.fieldKeys?.join("\n");
  useLayoutEffect(() => {
    if (!active) return;
    return registerKeyScope({
      layer,
      modal,
      canvas,
      depth,
      fieldKeys: fieldKeys?.split("\n"),
      keyDown: (event) => latest.current.keyDown?.(event) ?? false,
      keyUp: (event) => latest.current.keyUp?.(event),
      blur: () => latest.current.blur?.(),
    });
  }, [active, layer, modal, canvas, depth, fieldKeys]);
}

/**
 * An open question or dialog: it takes every key while open (Enter and Space
 * still press its focused button), and Escape, from its fields too, answers
 * it the way its Cancel button does.
 */
export function useQuestionKeys(onCancel: () => void, active = true): void {
  useKeyScope(
    {
      layer: "dialog",
      modal: true,
      fieldKeys: ["Escape"],
      keyDown(event) {
        if (event.key === "Escape") {
          event.preventDefault();
          onCancel();
        }
        return true;
      },
    },
    active,
  );
}
