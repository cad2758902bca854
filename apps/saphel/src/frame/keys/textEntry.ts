// Whether a key press is typing: keys pressed in a text or number field, a
// text area, a list box or rich text belong to that field, never to a
// shortcut of the page.

const NOT_TYPED = ["button", "checkbox", "radio", "range", "color", "file", "reset", "submit", "image"];

/** True when the key's target takes typed text (so the key is the field's own). */
export function isTextEntryTarget(target: EventTarget | null): boolean {
  if (!target || typeof (target as { tagName?: unknown }).tagName !== "string") return false;
  const element = target as HTMLElement;
  const tag = element.tagName.toLowerCase();
  if (tag === "textarea" || tag === "select") return true;
  if (tag === "input") {
    const type = ((element as HTMLInputElement).type || "text").toLowerCase();
    return !NOT_TYPED.includes(type);
  }
  return (
    element.isContentEditable === true ||
    element.closest?.('[contenteditable=""],[contenteditable="true"],[contenteditable="plaintext-only"]') != null
  );
}
