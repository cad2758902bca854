// Benches run the page's modules in Node, where a stylesheet the page's
// screens import has no meaning: each loads as an empty module.
// Use: node --import <this file> ...
import { register } from "node:module";

register(new URL("./stylesheetHooks.mjs", import.meta.url));
