// What the world view needs besides its terrain: scene, camera, renderer,
// orbit controls, lights, the brush ring and the focus effect's passes. The
// teardown releases all of it, including the renderer's WebGL context, so
// leaving and entering the view again never piles up contexts.
import {
  AmbientLight,
  BufferGeometry,
  Color,
  DirectionalLight,
  Fog,
  HemisphereLight,
  LineBasicMaterial,
  LineLoop,
  MOUSE,
  PCFShadowMap,
  PerspectiveCamera,
  Scene,
  Vector3,
  WebGLRenderer,
  WebGLRenderTarget,
} from "three";
import { OrbitControls } from "three/examples/jsm/controls/OrbitControls.js";
import { EffectComposer } from "three/examples/jsm/postprocessing/EffectComposer.js";
import { OutputPass } from "three/examples/jsm/postprocessing/OutputPass.js";
import { RenderPass } from "three/examples/jsm/postprocessing/RenderPass.js";
import { ShaderPass } from "three/examples/jsm/postprocessing/ShaderPass.js";
import { giveSunShadowMap } from "../../props";
import { DesaturateShader } from "./desaturateShader";

export const START_BACKGROUND = 0x1a1a2e;

export interface ViewParts {
  scene: Scene;
  camera: PerspectiveCamera;
  renderer: WebGLRenderer;
  controls: OrbitControls;
  brushIndicator: LineLoop;
  composer: EffectComposer;
  desatPass: ShaderPass;
  maskTarget: WebGLRenderTarget;
  /** Releases everything above (not the terrain, grid or legend). */
  release(): void;
}

function containerSize(container: HTMLElement): [number, number] {
  return [Math.max(1, container.clientWidth), Math.max(1, container.clientHeight)];
}

/** The brush ring: a closed circle of radius 1 in the ground plane, hidden until a tool shows it. */
function buildBrushIndicator(): LineLoop {
  const points: Vector3[] = [];
  for (let i = 0; i < 64; i++) {
    const a = (i / 64) * Math.PI * 2;
    points.push(new Vector3(Math.cos(a), 0, Math.sin(a)));
  }
  const ring = new LineLoop(
    new BufferGeometry().setFromPoints(points),
    new LineBasicMaterial({ color: 0xffffff, transparent: true, opacity: 0.8, depthTest: false }),
  );
  ring.name = "brush-indicator";
  ring.renderOrder = 1000;
  ring.visible = false;
  return ring;
}

/** Orbit controls: left and middle pan, right rotates, never below the horizon. */
export function panButtonFor(tool: string): MOUSE | null {
  return tool === "view" ? MOUSE.PAN : null;
}

export function createView(container: HTMLElement, activeTool: string): ViewParts {
  const [width, height] = containerSize(container);
  const scene = new Scene();
  scene.background = new Color(START_BACKGROUND);
  scene.fog = new Fog(START_BACKGROUND, 50, 150);

  const camera = new PerspectiveCamera(60, width / height, 0.1, 1000);
  camera.position.set(15, 20, 15);
  camera.lookAt(0, 0, 0);

  const renderer = new WebGLRenderer({ antialias: true, alpha: true });
  renderer.setSize(width, height);
  renderer.setPixelRatio(Math.min(window.devicePixelRatio || 1, 2));
  renderer.shadowMap.enabled = true;
  renderer.shadowMap.type = PCFShadowMap;
  container.appendChild(renderer.domElement);

  const controls = new OrbitControls(camera, renderer.domElement);
  controls.enableDamping = true;
  controls.dampingFactor = 0.05;
  controls.maxPolarAngle = Math.PI / 2.1;
  controls.minDistance = 5;
  controls.maxDistance = 100;
  controls.mouseButtons = { LEFT: panButtonFor(activeTool), MIDDLE: MOUSE.PAN, RIGHT: MOUSE.ROTATE };
  controls.enablePan = true;
  controls.panSpeed = 1;
  controls.screenSpacePanning = true;

  const ambient = new AmbientLight(0xffffff, 0.4);
  const sun = new DirectionalLight(0xffffff, 0.8);
  sun.position.set(20, 40, 20);
  sun.castShadow = true;
  sun.shadow.mapSize.set(2048, 2048);
  Object.assign(sun.shadow.camera, { near: 1, far: 100, left: -30, right: 30, top: 30, bottom: -30 });
  sun.shadow.camera.updateProjectionMatrix();
  giveSunShadowMap(sun);
  const hemisphere = new HemisphereLight(0x87ceeb, 0x3d5c3d, 0.3);
  scene.add(ambient, sun, hemisphere);

  const brushIndicator = buildBrushIndicator();
  scene.add(brushIndicator);

  const pixelRatio = renderer.getPixelRatio();
  const maskTarget = new WebGLRenderTarget(width * pixelRatio, height * pixelRatio);
  const composer = new EffectComposer(renderer);
  const renderPass = new RenderPass(scene, camera);
  const desatPass = new ShaderPass(DesaturateShader);
  desatPass.uniforms.tMask.value = maskTarget.texture;
  desatPass.uniforms.uEnabled.value = 0;
  const outputPass = new OutputPass();
  composer.addPass(renderPass);
  composer.addPass(desatPass);
  composer.addPass(outputPass);

  const onResize = () => {
    const [w, h] = containerSize(container);
    camera.aspect = w / h;
    camera.updateProjectionMatrix();
    renderer.setSize(w, h);
    composer.setSize(w, h);
    maskTarget.setSize(w * renderer.getPixelRatio(), h * renderer.getPixelRatio());
  };
  window.addEventListener("resize", onResize);

  const release = () => {
    window.removeEventListener("resize", onResize);
    controls.dispose();
    brushIndicator.removeFromParent();
    brushIndicator.geometry.dispose();
    (brushIndicator.material as LineBasicMaterial).dispose();
    sun.dispose();
    ambient.dispose();
    hemisphere.dispose();
    scene.remove(ambient, sun, hemisphere);
    renderPass.dispose();
    desatPass.dispose();
    outputPass.dispose();
    composer.dispose();
    maskTarget.dispose();
    renderer.dispose();
    // Give the context back now rather than when the canvas is collected:
    // browsers keep only about sixteen alive and drop the oldest.
    renderer.forceContextLoss();
    renderer.domElement.remove();
  };

  return { scene, camera, renderer, controls, brushIndicator, composer, desatPass, maskTarget, release };
}
