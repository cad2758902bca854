// The face-handle gizmo in Chromium with the real mouse, on a test page that
// renders a prop's preview with software WebGL and writes each drag back
// into the prop editor store as the editors do: handle sizes and what is
// drawn on screen, stretching with and without Ctrl, stretching under a
// turned and scaled parent, and one undo step per drag.
import assert from "node:assert/strict";
import { test } from "node:test";
import type { Page } from "playwright-core";
import type { Face } from "../../src/props/gizmo/FaceHandles";
import type { Setup } from "./props-editing-page/main";
import { propsEditingPage, type PageCall } from "./props-editing-support";

const openPage = propsEditingPage();

type Vec = [number, number, number];
interface State {
  mesh: { position: Vec; scale: Vec };
  primitive: { position: Vec; scale: Vec };
  historyLength: number;
  historyIndex: number;
  dragging: boolean;
  drags: number;
}

function gizmoPage(call: PageCall) {
  return {
    setup: (setup: Setup) => call<void>("setup", setup),
    client: (point: number[]) => call<[number, number]>("client", point),
    handleWorld: (face: Face) => call<Vec>("handleWorld", face),
    handleWorldSize: (face: Face) => call<number>("handleWorldSize", face),
    faceWorld: (face: Face) => call<Vec>("faceWorld", face),
    faceDirection: (face: Face) => call<Vec>("faceDirection", face),
    state: () => call<State>("state"),
    undo: () => call<void>("undo"),
    pixel: (point: [number, number], faces: Face[]) => call<number[]>("pixel", point, faces),
  };
}

async function withPage(run: (page: Page, gizmo: ReturnType<typeof gizmoPage>) => Promise<void>) {
  await openPage(({ page, call }) => run(page, gizmoPage(call)));
}

const CUBE: Setup = {
  type: "sculpted-object",
  primitive: { type: "cube", position: [0, 0, 0], rotation: [0, 0, 0], scale: [1, 1, 1] },
  parentRotation: [0, 0, 0],
  parentScale: 1,
  camera: [0, 0, 10],
};

const add = (a: Vec, b: Vec, k = 1): Vec => [a[0] + b[0] * k, a[1] + b[1] * k, a[2] + b[2] * k];
function near(actual: number[], expected: number[], tolerance: number, what: string) {
  assert.equal(actual.length, expected.length, what);
  actual.forEach((v, i) =>
    assert.ok(
      Math.abs(v - expected[i]) <= tolerance,
      `${what}: ${JSON.stringify(actual)} ≉ ${JSON.stringify(expected)}`,
    ),
  );
}

/** Drags a face's handle with the mouse to where the handle would be after `distance` along the face's world direction. */
async function dragFace(page: Page, gizmo: ReturnType<typeof gizmoPage>, face: Face, distance: number, ctrl = false) {
  const from = await gizmo.handleWorld(face);
  const direction = await gizmo.faceDirection(face);
  const start = await gizmo.client(from);
  const end = await gizmo.client(add(from, direction, distance));
  await page.mouse.move(...start);
  if (ctrl) await page.keyboard.down("Control");
  await page.mouse.down();
  await page.mouse.move(end[0], end[1], { steps: 12 });
  await page.mouse.up();
  if (ctrl) await page.keyboard.up("Control");
}

test("a cube seen from 10 units has handles of size 0.3 on its face centres, drawn over the cube", async () => {
  await withPage(async (_page, gizmo) => {
    // Seen from the side, so that the "-x" face is behind the cube.
    await gizmo.setup({ ...CUBE, camera: [6, 0, 8] });
    for (const face of ["+x", "-x", "+y", "-y", "+z", "-z"] as const) {
      near([await gizmo.handleWorldSize(face)], [0.3], 1e-6, `size of ${face}`);
      near(await gizmo.handleWorld(face), await gizmo.faceWorld(face), 1e-6, `place of ${face}`);
    }
    const hidden = await gizmo.client(await gizmo.handleWorld("-x"));
    const without = await gizmo.pixel(hidden, []);
    const withHandles = await gizmo.pixel(hidden, ["-x"]);
    // Idle handles are 0x66FFFF at 0.9 opacity: near that colour, and not the cube's.
    near(withHandles.slice(0, 3), [0x66, 0xff, 0xff], 40, "handle behind the cube");
    assert.ok(Math.abs(without[1] - withHandles[1]) > 40, `cube alone ${without}, with handle ${withHandles}`);
  });
});

test("dragging +x by 0.5 gives scale 1.5 with the -x face in place, or with Ctrl about the centre", async () => {
  await withPage(async (page, gizmo) => {
    for (const [ctrl, centre] of [
      [false, 0.25],
      [true, 0],
    ] as const) {
      await gizmo.setup(CUBE);
      const oppositeBefore = await gizmo.faceWorld("-x");
      await dragFace(page, gizmo, "+x", 0.5, ctrl);
      const state = await gizmo.state();
      near([state.primitive.scale[0]], [1.5], 0.02, `scale, ctrl ${ctrl}`);
      near(state.primitive.scale.slice(1), [1, 1], 0, "other axes");
      near(state.primitive.position, [centre, 0, 0], 0.01, `centre, ctrl ${ctrl}`);
      if (!ctrl) near(await gizmo.faceWorld("-x"), oppositeBefore, 0.01, "-x face");
    }
  });
});

test("under a turned or scaled parent the handle moves its face along the face's world direction and the opposite face stays", async () => {
  const cases: Array<{ name: string; setup: Setup; face: Face; opposite: Face }> = [
    {
      name: "parent turned 90° about z",
      setup: { ...CUBE, parentRotation: [0, 0, Math.PI / 2] },
      face: "+x",
      opposite: "-x",
    },
    {
      name: "parent turned 90° about x",
      setup: { ...CUBE, parentRotation: [Math.PI / 2, 0, 0] },
      face: "+z",
      opposite: "-z",
    },
    {
      name: "parent turned 90° about z and scaled 2, cube turned 45° and stretched",
      setup: {
        ...CUBE,
        parentRotation: [0, 0, Math.PI / 2],
        parentScale: 2,
        primitive: { type: "cube", position: [0.2, 0, 0], rotation: [0, 0, Math.PI / 4], scale: [1, 0.5, 1] },
        camera: [0, 0, 14],
      },
      face: "-y",
      opposite: "+y",
    },
    {
      name: "a sculpted meeple, whose preview stands on its base",
      setup: { ...CUBE, type: "sculpted-meeple", primitive: { ...CUBE.primitive, position: [0, 0.5, 0] } },
      face: "+x",
      opposite: "-x",
    },
  ];
  await withPage(async (page, gizmo) => {
    for (const { name, setup, face, opposite } of cases) {
      await gizmo.setup(setup);
      const before = await gizmo.state();
      const stays = await gizmo.faceWorld(opposite);
      const moves = await gizmo.faceWorld(face);
      const direction = await gizmo.faceDirection(face);
      await dragFace(page, gizmo, face, 0.5);
      near(await gizmo.faceWorld(opposite), stays, 0.015, `${name}: ${opposite} face`);
      near(await gizmo.faceWorld(face), add(moves, direction, 0.5), 0.015, `${name}: ${face} face`);
      const after = await gizmo.state();
      assert.notDeepEqual(after.primitive.scale, before.primitive.scale, name);
      // The record holds what the mesh shows (the preview raises a meeple's content by its base height).
      near(after.primitive.scale, after.mesh.scale, 1e-9, `${name}: stored scale`);
      const raised = setup.type === "sculpted-meeple" ? 0.1 : 0;
      near(add(after.primitive.position, [0, raised, 0]), after.mesh.position, 1e-9, `${name}: stored position`);
      if (setup.type === "sculpted-meeple") near([after.primitive.position[1]], [0.5], 1e-9, `${name}: height kept`);
    }
  });
});

test("a drag is one undo step, written when the drag ends", async () => {
  await withPage(async (page, gizmo) => {
    await gizmo.setup(CUBE);
    const before = await gizmo.state();
    const from = await gizmo.client(await gizmo.handleWorld("+y"));
    const to = await gizmo.client(add(await gizmo.handleWorld("+y"), [0, 1, 0], 0.8));
    await page.mouse.move(...from);
    await page.mouse.down();
    await page.mouse.move(to[0], to[1], { steps: 20 });
    const during = await gizmo.state();
    assert.equal(during.dragging, true);
    assert.equal(during.historyLength, before.historyLength, "nothing is recorded while dragging");
    assert.ok(during.mesh.scale[1] > 1.5, `the mesh follows the mouse: ${during.mesh.scale}`);
    await page.mouse.up();

    const after = await gizmo.state();
    assert.equal(after.drags, 1);
    assert.equal(after.historyLength, before.historyLength + 1);
    assert.equal(after.historyIndex, before.historyIndex + 1);
    near([after.primitive.scale[1]], [1.8], 0.02, "stored height");
    await gizmo.undo();
    const undone = await gizmo.state();
    assert.deepEqual(undone.primitive, before.primitive);
    assert.deepEqual(undone.mesh.scale, [1, 1, 1]);

    // A click on a handle that does not move records nothing.
    await page.mouse.move(...(await gizmo.client(await gizmo.handleWorld("+z"))));
    await page.mouse.down();
    await page.mouse.up();
    const clicked = await gizmo.state();
    assert.equal(clicked.drags, 2);
    assert.equal(clicked.historyIndex, undone.historyIndex);
  });
});
