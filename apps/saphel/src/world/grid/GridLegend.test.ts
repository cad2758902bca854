import { PerspectiveCamera } from "three";
import { describe, expect, it } from "vitest";
import { GridLegend } from "./GridLegend";
import { formatDistance, tickHasLabel, tickLayout } from "./legendMath";

/** A camera looking at the origin from `distance` away, from above and to the side. */
function cameraAt(distance: number): PerspectiveCamera {
  const camera = new PerspectiveCamera(60, 1, 0.1, 5000);
  camera.position.set(0, distance * Math.sin(1), distance * Math.cos(1));
  camera.lookAt(0, 0, 0);
  camera.updateMatrixWorld();
  return camera;
}

const flat = () => 0;
const labelTexts = (legend: GridLegend) => legend.labels.map((l) => (l.userData as { text: string }).text);

describe("the grid legend", () => {
  it.each([
    [0.5, 2, "1.0m"],
    [5, 300, "1.5km"],
    [5, 2, "10.0m"],
    [1, 999.9, "999.9m"],
    [100, 10, "1.0km"],
  ])("at metrica %f reads %f units as %s", (metrica, units, text) => {
    expect(formatDistance(units, metrica)).toBe(text);
  });

  it("labels every tick up to six ticks, else the even ones and the last", () => {
    const labelled = (count: number) =>
      Array.from({ length: count + 1 }, (_, k) => k).filter((k) => tickHasLabel(k, count));
    expect(labelled(6)).toEqual([1, 2, 3, 4, 5, 6]);
    expect(labelled(9)).toEqual([2, 4, 6, 8, 9]);
  });

  it("at metrica 5 on flat ground shows 1.5km at the tick 300 units out", () => {
    // span 300 (visible height 1200): step 50, six ticks.
    const distance = 1200 / (2 * Math.tan(Math.PI / 6));
    expect(tickLayout(1200)).toEqual({ step: 50, count: 6, length: 300 });
    const legend = new GridLegend({ metrica: 5 });
    legend.update(cameraAt(distance), flat);
    expect(labelTexts(legend)).toEqual([
      ...["250.0m", "500.0m", "750.0m", "1.0km", "1.3km", "1.5km"],
      ...["250.0m", "500.0m", "750.0m", "1.0km", "1.3km", "1.5km"],
    ]);
    // A close view: the first tick, 2 units out, reads 10.0m.
    const close = new GridLegend({ metrica: 5 });
    close.update(cameraAt(50 / (2 * Math.tan(Math.PI / 6))), flat);
    expect(close.currentTickSpacing).toBe(2);
    expect(labelTexts(close)[0]).toBe("10.0m");
  });

  it("measures along the terrain, and rebuilds its labels only when step, anchor, yaw or scale change", () => {
    const legend = new GridLegend({ metrica: 1 });
    const camera = cameraAt(1200 / (2 * Math.tan(Math.PI / 6)));
    const slope = (x: number) => 0.75 * x;
    legend.update(camera, slope);
    // Along x the ground rises 3 for every 4: 50 units out is 62.5 units of ground.
    expect(labelTexts(legend)[0]).toBe("62.5m");
    const first = legend.labels[0];
    legend.update(camera, slope);
    legend.update(camera, slope);
    expect(legend.labels[0]).toBe(first);
    legend.setMetrica(2);
    legend.update(camera, slope);
    expect(legend.labels[0]).not.toBe(first);
    expect(labelTexts(legend)[0]).toBe("125.0m");
    const second = legend.labels[0];
    camera.position.multiplyScalar(0.5);
    camera.updateMatrixWorld();
    legend.update(camera, slope);
    expect(legend.labels[0]).not.toBe(second);
    legend.dispose();
    expect(legend.labels).toEqual([]);
  });

  it("shows the incline where a ruler is met, reversed after a flip, and reset when hidden", () => {
    const legend = new GridLegend({ metrica: 1 });
    const rise = (x: number) => x;
    legend.showIncline(legend.position.clone(), legend.position.clone().set(1, 0, 0), rise);
    expect(legend.isInclineVisible()).toBe(true);
    expect((legend.inclineLabel!.userData as { text: string }).text).toBe("+45.0°");
    legend.flipInclineDirection();
    legend.showIncline(legend.position.clone(), legend.position.clone().set(1, 0, 0), rise);
    expect((legend.inclineLabel!.userData as { text: string }).text).toBe("-45.0°");
    legend.hideIncline();
    expect([legend.isInclineVisible(), legend.inclineFlipped]).toEqual([false, false]);
  });

  it("draws the incline's label again only when the slope it shows changes, as the pointer runs along a ruler", () => {
    const legend = new GridLegend({ metrica: 1 });
    const ramp = (x: number) => (x < 10 ? 0.5 * x : 5);
    const along = legend.position.clone().set(1, 0, 0);
    legend.showIncline(legend.position.clone().set(1, 0, 0), along, ramp);
    const label = legend.inclineLabel!;
    const slope = legend.inclineSlopeLine.geometry;
    for (let x = 1.5; x < 9; x += 0.25) legend.showIncline(legend.position.clone().set(x, 0, 0), along, ramp);
    expect(legend.inclineLabel).toBe(label);
    expect(legend.inclineSlopeLine.geometry).toBe(slope);
    expect(legend.inclineLabel!.position.x).toBeCloseTo(Math.cos(Math.atan2(0.25, 0.5) / 2));

    // Onto the flat: a new slope, a new label; the old one is released and gone from the indicator.
    legend.showIncline(legend.position.clone().set(12, 0, 0), along, ramp);
    expect(legend.inclineLabel).not.toBe(label);
    expect((legend.inclineLabel!.userData as { text: string }).text).toBe("+0.0°");
    expect(label.parent).toBeNull();
    expect(legend.inclineGroup.children.filter((c) => c === legend.inclineLabel)).toHaveLength(1);
    legend.dispose();
  });
});
