// One display frame of the world view: orbit damping, the legend, the
// underwater look, and the render (with the focus effect while a prop is
// edited in place) when something it shows may have changed; and whether the
// view needs the next display frame too.
import { Color, FogExp2 } from "three";
import { LinearSRGBColorSpace } from "three";
import { SKY_COLOR } from "../terrain/tileConstants";
import { terrainHeightAt } from "../terrain/tileGrid";
import { underwaterColourAt } from "../view/underwater";
import { releaseFocusBuffers, renderFocused } from "../editing/focusRender";
import type { MundusGet, MundusSet } from "./mundusState";
import { frameDrawn, redrawDue, type RedrawDemand } from "../view/redrawDemand";

function waterColour(packed: number): Color {
  return new Color().setHex(packed, LinearSRGBColorSpace);
}

/**
 * Runs one display frame; true while the next one is needed as well: the
 * camera moving (a drag, damping, the fly keys), a stroke or drag under way, a
 * shape sketched (its plane follows the camera), or a frame just drawn (the
 * camera may still settle after it).
 */
export function runFrame(set: MundusSet, get: MundusGet, redraw: RedrawDemand): boolean {
  const { renderer, scene, camera, controls, gridLegend, tiles } = get();
  if (!renderer || !scene || !camera) return false;
  // True while the camera moves (a drag, damping, the fly keys).
  const moved = controls?.update() ?? false;
  if (gridLegend?.visible) gridLegend.update(camera, (x, z) => terrainHeightAt(tiles, x, z));

  const colour = underwaterColourAt(tiles, camera.position.x, camera.position.y, camera.position.z);
  const { isUnderwater, underwaterColor } = get();
  if (colour !== null && (!isUnderwater || colour !== underwaterColor)) {
    scene.fog = new FogExp2(waterColour(colour).getHex(), 0.15);
    scene.background = waterColour(colour);
    set({ isUnderwater: true, underwaterColor: colour });
  } else if (colour === null && isUnderwater) {
    scene.fog = null;
    scene.background = new Color(SKY_COLOR);
    set({ isUnderwater: false, underwaterColor: null });
  }

  const {
    editingPreview,
    editingTeddyPlane,
    _composer: composer,
    _desatPass: desatPass,
    _maskTarget: maskTarget,
  } = get();
  if (editingTeddyPlane && editingPreview) get()._fitTeddyPlane();
  const { isDrawing, _draggingFabricaId: dragging } = get();
  const busy = moved || isDrawing || dragging !== null;
  const start = performance.now();
  if (!redrawDue(redraw, start, busy)) return busy || editingTeddyPlane !== null;
  if (editingPreview && composer && desatPass && maskTarget) {
    renderFocused(renderer, scene, camera, { composer, desatPass, maskTarget });
  } else {
    if (composer && desatPass && maskTarget) releaseFocusBuffers({ composer, desatPass, maskTarget });
    renderer.render(scene, camera);
  }
  frameDrawn(redraw, start, performance.now());
  return true;
}
