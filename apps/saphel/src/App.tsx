// The root of the page.
export { RootView as App } from "./shell/RootView";
