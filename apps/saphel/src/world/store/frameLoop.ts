// One display frame of the world view: orbit damping, the legend, the
// underwater look, and the render (with the focus effect while a prop is
// edited in place).
import { Color, FogExp2 } from "three";
import { LinearSRGBColorSpace } from "three";
import { SKY_COLOR } from "../terrain/tileConstants";
import { terrainHeightAt } from "../terrain/tileGrid";
import { underwaterColourAt } from "../view/underwater";
import { renderFocused } from "../editing/focusRender";
import type { MundusGet, MundusSet } from "./mundusState";

function waterColour(packed: number): Color {
  return new Color().setHex(packed, LinearSRGBColorSpace);
}

export function runFrame(set: MundusSet, get: MundusGet): void {
  const { renderer, scene, camera, controls, gridLegend, tiles } = get();
  if (!renderer || !scene || !camera) return;
  controls?.update();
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
  if (editingPreview && composer && desatPass && maskTarget) {
    renderFocused(renderer, scene, camera, { composer, desatPass, maskTarget });
    return;
  }
  if (desatPass) desatPass.uniforms.uEnabled.value = 0;
  renderer.render(scene, camera);
}
