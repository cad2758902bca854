// The world's screen, for an app that shows it inside its own (loaded with that app, not with the world's face).
export { MundusScreen } from "./screen/MundusScreen";
