// Points this probe's copy of the page code at the test's service stand-in.
// Imported first, so it runs before any module that reads the base.
declare const __STAND_IN_BASE__: string;
window.__SAPHEL_API_BASE__ = __STAND_IN_BASE__;
