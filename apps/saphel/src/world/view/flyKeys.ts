// Flying the camera with w, a, s, d (ground plane) and q, e (down, up) while
// the keys are held, at a speed that grows with the distance to the orbit
// target. They are the 3D view's scope of the page's key router, the last
// one asked: keys typed into a text field, taken by a dialog, an editor or
// the screen, or pressed with Ctrl, Cmd or Alt (Ctrl+A is no flight to the
// left) never move the camera.
import { Vector3, type PerspectiveCamera } from "three";
import type { OrbitControls } from "three/examples/jsm/controls/OrbitControls.js";
import { registerKeyScope } from "../../frame/keys/keyRouter";

const FLY_KEYS = new Set(["w", "a", "s", "d", "q", "e"]);
const UP = new Vector3(0, 1, 0);

/** The move of one frame for the held keys, or null when they cancel out or none is held. */
export function flyStep(held: ReadonlySet<string>, camera: PerspectiveCamera, controls: OrbitControls): Vector3 | null {
  if (held.size === 0) return null;
  const speed = camera.position.distanceTo(controls.target) * 0.02;
  const forward = new Vector3();
  camera.getWorldDirection(forward);
  forward.y = 0;
  forward.normalize();
  const right = new Vector3().crossVectors(forward, UP).normalize();
  const move = new Vector3();
  if (held.has("w")) move.add(forward);
  if (held.has("s")) move.sub(forward);
  if (held.has("d")) move.add(right);
  if (held.has("a")) move.sub(right);
  if (held.has("q")) move.y -= 1;
  if (held.has("e")) move.y += 1;
  if (move.lengthSq() === 0) return null;
  return move.normalize().multiplyScalar(speed);
}

/**
 * The fly keys as the 3D view's scope; moves the camera every frame while one
 * is held, asking the view to draw it (no frame is asked for while none is);
 * returns the remover.
 */
export function installFlyKeys(
  view: () => { camera: PerspectiveCamera | null; controls: OrbitControls | null; requestFrame(): void },
): () => void {
  const held = new Set<string>();
  let frame: number | null = null;
  const fly = () => {
    frame = held.size > 0 ? requestAnimationFrame(fly) : null;
    const { camera, controls, requestFrame } = view();
    if (!camera || !controls) return;
    const step = flyStep(held, camera, controls);
    if (!step) return;
    camera.position.add(step);
    controls.target.add(step);
    requestFrame();
  };
  const release = (key: string) => {
    held.delete(key);
    if (held.size === 0 && frame !== null) {
      cancelAnimationFrame(frame);
      frame = null;
    }
  };
  const remove = registerKeyScope({
    layer: "view",
    keyDown(event) {
      if (event.ctrlKey || event.metaKey || event.altKey) return false;
      const key = event.key.toLowerCase();
      if (!FLY_KEYS.has(key)) return false;
      if (!event.repeat) held.add(key);
      if (held.size > 0 && frame === null) frame = requestAnimationFrame(fly);
      return true;
    },
    keyUp: (event) => release(event.key.toLowerCase()),
    // A key released while the window had no focus never reports its release.
    blur: () => {
      for (const key of [...held]) release(key);
    },
  });
  return () => {
    if (frame !== null) cancelAnimationFrame(frame);
    remove();
  };
}
