// The root view. The boot screen, sign-in and shell mount here as they land.
export function App() {
  return null;
}
