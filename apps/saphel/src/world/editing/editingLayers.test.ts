import { Box3, Box3Helper, BoxGeometry, Group, Mesh, Scene } from "three";
import { afterEach, describe, expect, it, vi } from "vitest";
import { clearEditingLayer, fitBoundingBox, FOCUS_LAYER, setEditingLayer } from "./editingLayers";

afterEach(() => vi.restoreAllMocks());

describe("the focus layer", () => {
  it("is set on a prop's nodes, never on the scene or a subtree of more than 50 nodes, and cleared again", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const prop = new Group();
    prop.add(new Mesh(new BoxGeometry()));
    setEditingLayer(prop);
    prop.traverse((node) => expect(node.layers.isEnabled(FOCUS_LAYER)).toBe(true));
    clearEditingLayer(prop);
    prop.traverse((node) =>
      expect([node.layers.isEnabled(FOCUS_LAYER), node.layers.isEnabled(0)]).toEqual([false, true]),
    );

    const scene = new Scene();
    setEditingLayer(scene);
    expect(error).toHaveBeenCalledWith("[setEditingLayer] REFUSING to set layer on Scene!");
    const big = new Group();
    big.name = "terrain";
    for (let i = 0; i < 50; i++) big.add(new Group());
    setEditingLayer(big);
    expect(error).toHaveBeenLastCalledWith(
      "[setEditingLayer] REFUSING to set layer on object with",
      51,
      "descendants:",
      "terrain",
    );
    expect(big.children[0].layers.isEnabled(FOCUS_LAYER)).toBe(false);
  });

  it("fits the box to the prop without its ring and base, and leaves them shown", () => {
    const prop = new Group();
    const body = new Mesh(new BoxGeometry(1, 2, 1));
    body.position.set(3, 1, 0);
    const ring = new Mesh(new BoxGeometry(10, 0.1, 10));
    ring.name = "selection-ring";
    prop.add(body, ring);
    const outline = new Box3Helper(new Box3());
    fitBoundingBox(outline, prop);
    expect(outline.box.min.toArray()).toEqual([2.5, 0, -0.5]);
    expect(outline.box.max.toArray()).toEqual([3.5, 2, 0.5]);
    expect(ring.visible).toBe(true);
  });
});
