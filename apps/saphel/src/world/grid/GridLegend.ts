// The grid legend: two rulers lying on the terrain around the point the
// camera looks at, with ticks labelled in real distance (through the map
// scale, metres per unit), and the incline indicator that shows the slope
// where the pointer meets a ruler. Labels are rebuilt only when the tick
// step, the anchor, the yaw, the scale or the terrain changes.
import {
  BufferGeometry,
  Float32BufferAttribute,
  Group,
  Line,
  LineBasicMaterial,
  type PerspectiveCamera,
  type Raycaster,
  type Sprite,
  Vector3,
} from "three";
import type { HeightAt } from "./gridMesh";
import { formatDistance, inclineFill, tickHasLabel, tickLayout } from "./legendMath";
import { disposeLabelSprite, makeLabelSprite } from "./labelSprite";

const X_COLOUR = 0xff6b6b;
const Z_COLOUR = 0x6bff6b;
const INCLINE_COLOUR = 0xffaa00;
const RULER_LIFT = 0.2;

export interface AxisHit {
  axis: "x" | "z";
  point: Vector3;
  direction: Vector3;
}

function line(colour: number, opacity = 1, renderOrder = 1000): Line {
  const material = new LineBasicMaterial({ color: colour, depthTest: false, transparent: opacity < 1, opacity });
  const result = new Line(new BufferGeometry(), material);
  result.renderOrder = renderOrder;
  result.frustumCulled = false;
  return result;
}

function setPoints(target: Line, points: number[]): void {
  const old = target.geometry;
  target.geometry = new BufferGeometry();
  target.geometry.setAttribute("position", new Float32BufferAttribute(points, 3));
  old.dispose();
}

function disposeLine(target: Line): void {
  target.removeFromParent();
  target.geometry.dispose();
  (target.material as LineBasicMaterial).dispose();
}

export class GridLegend extends Group {
  readonly xAxisLine: Line;
  readonly zAxisLine: Line;
  tickLines: Line[] = [];
  labels: Sprite[] = [];
  metrica: number;
  currentTickSpacing = 1;
  currentTickCount = 10;
  readonly inclineGroup: Group;
  readonly inclineBaseLine: Line;
  readonly inclineSlopeLine: Line;
  readonly inclineArc: Line;
  inclineLabel: Sprite | null = null;
  inclineFlipped = false;
  /** What the rulers and labels were last built for. */
  private builtFor = "";
  private terrainRevision = 0;
  /** The slope text and colour the incline indicator was last drawn for. */
  private inclineShown = "";

  constructor({ metrica }: { metrica: number }) {
    super();
    this.name = "grid-legend";
    this.renderOrder = 1000;
    this.metrica = metrica;
    this.xAxisLine = line(X_COLOUR);
    this.zAxisLine = line(Z_COLOUR);
    this.add(this.xAxisLine, this.zAxisLine);
    this.inclineGroup = new Group();
    this.inclineGroup.visible = false;
    this.inclineGroup.renderOrder = 1002;
    this.inclineBaseLine = line(0xffffff, 0.6, 1002);
    this.inclineSlopeLine = line(INCLINE_COLOUR, 1, 1002);
    this.inclineArc = line(INCLINE_COLOUR, 0.8, 1002);
    this.inclineGroup.add(this.inclineBaseLine, this.inclineSlopeLine, this.inclineArc);
    this.add(this.inclineGroup);
  }

  clearTicks(): void {
    for (const tick of this.tickLines) disposeLine(tick);
    for (const label of this.labels) disposeLabelSprite(label);
    this.tickLines = [];
    this.labels = [];
  }

  createLabel(text: string, size: number): Sprite {
    const sprite = makeLabelSprite(text, {
      width: 128,
      height: 64,
      inset: 4,
      radius: 8,
      fill: "rgba(0, 0, 0, 0.6)",
      font: "bold 28px monospace",
      renderOrder: 1001,
    });
    sprite.scale.set(2 * size, size, 1);
    return sprite;
  }

  formatDistance(units: number): string {
    return formatDistance(units, this.metrica);
  }

  /** Length along the terrain from the legend's origin, `distance` along a world direction, in 20 steps. */
  calculateArcLength(direction: Vector3, distance: number, heightAt: HeightAt): number {
    const { x, z } = this.position;
    let total = 0;
    let px = x;
    let pz = z;
    let py = heightAt(px, pz);
    for (let i = 1; i <= 20; i++) {
      const t = (distance * i) / 20;
      const nx = x + direction.x * t;
      const nz = z + direction.z * t;
      const ny = heightAt(nx, nz);
      total += Math.hypot(nx - px, ny - py, nz - pz);
      px = nx;
      py = ny;
      pz = nz;
    }
    return total;
  }

  /** Local points of a ruler `length` long along a local direction, `lift` above the terrain. */
  buildTerrainAxis(length: number, direction: Vector3, lift: number, heightAt: HeightAt): number[] {
    const segments = Math.max(30, Math.ceil(2 * length));
    const points: number[] = [];
    const world = new Vector3();
    for (let i = 0; i <= segments; i++) {
      const t = (length * i) / segments;
      const local = direction.clone().multiplyScalar(t);
      world.copy(local).applyMatrix4(this.matrixWorld);
      points.push(local.x, heightAt(world.x, world.z) + lift - this.position.y, local.z);
    }
    return points;
  }

  rebuildTicksTerrain(length: number, lift: number, heightAt: HeightAt): void {
    this.clearTicks();
    const step = this.currentTickSpacing;
    const count = this.currentTickCount;
    const half = step * 0.12;
    const size = 1;
    const world = new Vector3();
    for (const axis of ["x", "z"] as const) {
      const local = axis === "x" ? new Vector3(1, 0, 0) : new Vector3(0, 0, -1);
      const worldDirection = local.clone().applyQuaternion(this.quaternion);
      const colour = axis === "x" ? X_COLOUR : Z_COLOUR;
      for (let k = 0; k <= count && k * step <= length + 1e-9; k++) {
        const at = local.clone().multiplyScalar(k * step);
        world.copy(at).applyMatrix4(this.matrixWorld);
        const y = heightAt(world.x, world.z) + lift - this.position.y;
        const tick = line(colour, 0.9);
        const points = axis === "x" ? [at.x, y, -half, at.x, y, half] : [-half, y, at.z, half, y, at.z];
        setPoints(tick, points);
        this.tickLines.push(tick);
        this.add(tick);
        if (!tickHasLabel(k, count)) continue;
        const label = this.createLabel(
          this.formatDistance(this.calculateArcLength(worldDirection, k * step, heightAt)),
          size,
        );
        if (axis === "x") label.position.set(k * step, y + 0.15, 2.5 * half);
        else label.position.set(-2.5 * half, y + 0.15, -k * step);
        this.labels.push(label);
        this.add(label);
      }
    }
  }

  /** Follows the camera: tick step, orientation and anchor; rebuilt only when one of them changed. */
  update(camera: PerspectiveCamera, heightAt: HeightAt): void {
    const distance = camera.position.length();
    const visibleHeight = 2 * Math.tan(((camera.fov / 2) * Math.PI) / 180) * distance;
    const { step, count, length } = tickLayout(visibleHeight);

    const right = new Vector3(1, 0, 0).applyQuaternion(camera.quaternion);
    const quarter = Math.PI / 2;
    const angle = Math.round(Math.atan2(right.z, right.x) / quarter) * quarter;
    const yaw = -angle;

    const forward = new Vector3();
    camera.getWorldDirection(forward);
    let ax = camera.position.x;
    let az = camera.position.z;
    if (forward.y < 0 && camera.position.y > 0) {
      const t = -camera.position.y / forward.y;
      ax = camera.position.x + forward.x * t;
      az = camera.position.z + forward.z * t;
    }
    ax = Math.round(ax / step) * step;
    az = Math.round(az / step) * step;

    const key = [step, count, ax, az, Object.is(yaw, -0) ? 0 : yaw, this.metrica, this.terrainRevision].join("|");
    if (key !== this.builtFor) {
      this.builtFor = key;
      this.currentTickSpacing = step;
      this.currentTickCount = count;
      this.position.set(ax, heightAt(ax, az), az);
      this.rotation.set(0, yaw, 0);
      this.updateMatrixWorld(true);
      setPoints(this.xAxisLine, this.buildTerrainAxis(length, new Vector3(1, 0, 0), RULER_LIFT, heightAt));
      setPoints(this.zAxisLine, this.buildTerrainAxis(length, new Vector3(0, 0, -1), RULER_LIFT, heightAt));
      this.rebuildTicksTerrain(length, RULER_LIFT, heightAt);
    }
    const s = visibleHeight * 0.02;
    for (const label of this.labels) label.scale.set(2 * s, s, 1);
    this.inclineLabel?.scale.set(1.5 * s, 0.75 * s, 1);
  }

  /** Terrain under the rulers changed: rebuild them at the next update. */
  invalidate(): void {
    this.terrainRevision += 1;
  }

  /** Shows the slope at a world point along a world direction (reversed while flipped). */
  showIncline(point: Vector3, direction: Vector3, heightAt: HeightAt): void {
    const dir = direction.clone();
    if (this.inclineFlipped) dir.negate();
    const flat = new Vector3(dir.x, 0, dir.z);
    const ground = flat.length();
    if (ground > 0) flat.divideScalar(ground);
    const here = heightAt(point.x, point.z);
    const ahead = heightAt(point.x + flat.x * 0.5, point.z + flat.z * 0.5);
    const radians = Math.atan2(ahead - here, 0.5);
    const degrees = (radians * 180) / Math.PI;

    // The indicator lives in the legend's frame: place it at the world point.
    this.updateMatrixWorld(true);
    const local = this.worldToLocal(new Vector3(point.x, here + 0.3, point.z));
    this.inclineGroup.position.copy(local);
    if (ground > 0.01) this.inclineGroup.rotation.set(0, Math.atan2(-flat.z, flat.x) - this.rotation.y, 0);

    // The pointer moves over a ruler on every frame: the lines and the label
    // (a canvas texture) are made again only when the slope they show changed.
    const text = `${degrees >= 0 ? "+" : ""}${degrees.toFixed(1)}°`;
    const shown = `${text}|${inclineFill(Math.abs(degrees))}`;
    if (shown !== this.inclineShown || !this.inclineLabel) {
      this.inclineShown = shown;
      if (this.inclineBaseLine.geometry.getAttribute("position") === undefined)
        setPoints(this.inclineBaseLine, [0, 0, 0, 1.5, 0, 0]);
      setPoints(this.inclineSlopeLine, [0, 0, 0, 1.5 * Math.cos(radians), 1.5 * Math.sin(radians), 0]);
      const segments = Math.max(8, Math.abs(Math.round(degrees / 5)));
      const arc: number[] = [];
      for (let i = 0; i <= segments; i++) {
        const a = (radians * i) / segments;
        arc.push(0.6 * Math.cos(a), 0.6 * Math.sin(a), 0);
      }
      setPoints(this.inclineArc, arc);

      if (this.inclineLabel) disposeLabelSprite(this.inclineLabel);
      this.inclineLabel = this.createInclineLabel(text, Math.abs(degrees));
      this.inclineLabel.position.set(Math.cos(radians / 2), Math.sin(radians / 2), 0);
      this.inclineGroup.add(this.inclineLabel);
    }
    this.inclineGroup.visible = true;
  }

  createInclineLabel(text: string, absoluteDegrees: number): Sprite {
    const sprite = makeLabelSprite(text, {
      width: 96,
      height: 48,
      inset: 2,
      radius: 6,
      fill: inclineFill(absoluteDegrees),
      font: "bold 24px monospace",
      renderOrder: 1003,
    });
    sprite.scale.set(0.8, 0.4, 1);
    return sprite;
  }

  hideIncline(): void {
    this.inclineGroup.visible = false;
    this.inclineFlipped = false;
  }

  /** The ruler the ray meets (the x ruler unless the z ruler is strictly nearer), or null. */
  raycastAxis(raycaster: Raycaster): AxisHit | null {
    const params = raycaster.params.Line ?? { threshold: 1 };
    const previous = params.threshold ?? 1;
    params.threshold = 0.5;
    raycaster.params.Line = params;
    this.updateMatrixWorld(true);
    const [x] = raycaster.intersectObject(this.xAxisLine, false);
    const [z] = raycaster.intersectObject(this.zAxisLine, false);
    params.threshold = previous;
    const hit =
      z && (!x || z.distance < x.distance) ? { axis: "z" as const, at: z } : x ? { axis: "x" as const, at: x } : null;
    if (!hit) return null;
    const local = hit.axis === "x" ? new Vector3(1, 0, 0) : new Vector3(0, 0, -1);
    return { axis: hit.axis, point: hit.at.point.clone(), direction: local.applyQuaternion(this.quaternion) };
  }

  flipInclineDirection(): void {
    this.inclineFlipped = !this.inclineFlipped;
  }

  isInclineVisible(): boolean {
    return this.inclineGroup.visible;
  }

  setMetrica(value: number): void {
    this.metrica = value;
  }

  /** Releases every line, label and texture of the legend. */
  dispose(): void {
    // Sprites share one quad geometry: release its GPU buffers with the labels
    // (three uploads it again for any sprite drawn later).
    (this.labels[0] ?? this.inclineLabel)?.geometry.dispose();
    this.clearTicks();
    if (this.inclineLabel) disposeLabelSprite(this.inclineLabel);
    this.inclineLabel = null;
    for (const l of [this.xAxisLine, this.zAxisLine, this.inclineBaseLine, this.inclineSlopeLine, this.inclineArc])
      disposeLine(l);
    this.removeFromParent();
  }
}
