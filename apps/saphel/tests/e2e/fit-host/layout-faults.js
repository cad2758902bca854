// What a person would find wrong with the controls on screen, read from the
// page's own element boxes: a control cut off (outside the window, or outside
// a box that clips it without scrolling) and two controls lying over each
// other. Controls that a scrolling box has moved out of its view are reached
// by scrolling and are not counted. Runs in the page (the desktop host's
// page scripts and Chromium alike): `window.__layoutFaults(scope?)` answers a
// list of findings, each one line of text.
window.__layoutFaults = (() => {
  "use strict";
  const CONTROLS = [
    "button",
    "input:not([type=hidden])",
    "select",
    "textarea",
    "a[href]",
    "[role=button]",
    "[role=menuitem]",
    "[role=tab]",
    "[role=checkbox]",
    // Every part of a tool bar, its read-outs too.
    "[role=toolbar] > *",
  ].join(",");
  /** Overlaps and overhangs smaller than this (CSS pixels) are rounding, not faults. */
  const SLACK = 1;

  const name = (element) => {
    const label =
      element.getAttribute("aria-label") ||
      element.getAttribute("title") ||
      element.textContent.trim().replace(/\s+/g, " ").slice(0, 40) ||
      element.getAttribute("placeholder") ||
      element.getAttribute("name") ||
      "";
    const id = element.id ? `#${element.id}` : "";
    return `${element.tagName.toLowerCase()}${id} "${label}"`;
  };
  const box = (r) => `[${Math.round(r.left)},${Math.round(r.top)} ${Math.round(r.width)}x${Math.round(r.height)}]`;

  function shown(element) {
    const r = element.getBoundingClientRect();
    if (r.width < 1 || r.height < 1) return false;
    for (let e = element; e; e = e.parentElement) {
      const style = getComputedStyle(e);
      if (style.display === "none" || style.visibility === "hidden" || Number(style.opacity) === 0) return false;
    }
    return true;
  }

  /** Why the control is cut off, "scrolled" when a scrolling box has it out of view, or null. */
  function cutOff(element, r) {
    for (let a = element.parentElement; a && a !== document.documentElement; a = a.parentElement) {
      const style = getComputedStyle(a);
      const c = a.getBoundingClientRect();
      for (const [axis, low, high, lowA, highA, scroll, client] of [
        ["x", r.left, r.right, c.left, c.right, a.scrollWidth, a.clientWidth],
        ["y", r.top, r.bottom, c.top, c.bottom, a.scrollHeight, a.clientHeight],
      ]) {
        const overflow = axis === "x" ? style.overflowX : style.overflowY;
        if (overflow === "visible") continue;
        const beyond = low < lowA - SLACK || high > highA + SLACK;
        if (!beyond) continue;
        const scrolls = (overflow === "auto" || overflow === "scroll") && scroll > client + SLACK;
        if (scrolls) return "scrolled";
        return `cut off by ${name(a)} ${box(c)}`;
      }
      if (style.position === "fixed") break;
    }
    if (r.left < -SLACK || r.top < -SLACK || r.right > innerWidth + SLACK || r.bottom > innerHeight + SLACK)
      return `outside the ${innerWidth}x${innerHeight} window`;
    return null;
  }

  const overlap = (a, b) =>
    Math.min(a.right, b.right) - Math.max(a.left, b.left) > SLACK &&
    Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > SLACK;

  return function layoutFaults(scope = document) {
    const faults = [];
    const seen = [];
    for (const element of scope.querySelectorAll(CONTROLS)) {
      if (!shown(element)) continue;
      const r = element.getBoundingClientRect();
      const why = cutOff(element, r);
      if (why === "scrolled") continue;
      if (why) faults.push(`${name(element)} ${box(r)} is ${why}`);
      for (const other of seen) {
        if (other.element.contains(element) || element.contains(other.element)) continue;
        if (overlap(r, other.r))
          faults.push(`${name(element)} ${box(r)} overlaps ${name(other.element)} ${box(other.r)}`);
      }
      seen.push({ element, r });
    }
    return faults;
  };
})();
