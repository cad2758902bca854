// Shared steps of the world view's browser tests: Chromium flags for a
// working software WebGL, and pictures of an element decoded and compared
// inside the page (only the results cross over to the test).
import type { Locator, Page } from "playwright-core";

/**
 * WebGL in headless Chromium on a machine without a GPU: ANGLE on
 * SwiftShader. Chromium falls back to it by itself today but is dropping
 * that fallback; these flags ask for it explicitly.
 */
export const SOFTWARE_WEBGL_FLAGS = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"];

export type Rgb = [number, number, number];

/** Takes a screenshot of an element and keeps it, decoded, in the page under `name`. */
export async function keepPicture(page: Page, target: Locator, name: string): Promise<void> {
  const png = await target.screenshot();
  await page.evaluate(
    async ([key, base64]) => {
      const image = new Image();
      image.src = `data:image/png;base64,${base64}`;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext("2d")!;
      context.drawImage(image, 0, 0);
      const shots = ((window as unknown as { __pictures?: Record<string, ImageData> }).__pictures ??= {});
      shots[key] = context.getImageData(0, 0, image.width, image.height);
    },
    [name, png.toString("base64")] as const,
  );
}

/** The RGB of a kept picture at fractions (fx, fy) of its size. */
export function pixelAt(page: Page, name: string, fx: number, fy: number): Promise<Rgb> {
  return page.evaluate(
    ([key, x, y]) => {
      const shot = (window as unknown as { __pictures: Record<string, ImageData> }).__pictures[key];
      const i = (Math.floor(y * (shot.height - 1)) * shot.width + Math.floor(x * (shot.width - 1))) * 4;
      return [shot.data[i], shot.data[i + 1], shot.data[i + 2]] as [number, number, number];
    },
    [name, fx, fy] as const,
  );
}

/** Share of the pixels of a kept picture, in its rows from fraction `top` to `bottom`, within `tolerance` of `colour`. */
export function shareNear(
  page: Page,
  name: string,
  colour: Rgb,
  tolerance: number,
  top = 0,
  bottom = 1,
): Promise<number> {
  return page.evaluate(
    ([key, [r, g, b], limit, from, to]) => {
      const shot = (window as unknown as { __pictures: Record<string, ImageData> }).__pictures[key];
      const first = Math.floor(from * shot.height);
      const last = Math.min(shot.height, Math.ceil(to * shot.height));
      let near = 0;
      for (let row = first; row < last; row++) {
        for (let column = 0; column < shot.width; column++) {
          const i = (row * shot.width + column) * 4;
          const d = shot.data;
          if (Math.abs(d[i] - r) <= limit && Math.abs(d[i + 1] - g) <= limit && Math.abs(d[i + 2] - b) <= limit)
            near += 1;
        }
      }
      return near / Math.max(1, (last - first) * shot.width);
    },
    [name, colour, tolerance, top, bottom] as const,
  );
}

/** Share of pixels of two kept pictures whose colour differs by more than `tolerance` in a channel. */
export function differingShare(page: Page, a: string, b: string, tolerance = 8): Promise<number> {
  return page.evaluate(
    ([first, second, limit]) => {
      const shots = (window as unknown as { __pictures: Record<string, ImageData> }).__pictures;
      const x = shots[first].data;
      const y = shots[second].data;
      if (x.length !== y.length) return 1;
      let differing = 0;
      for (let i = 0; i < x.length; i += 4) {
        if (
          Math.abs(x[i] - y[i]) > limit ||
          Math.abs(x[i + 1] - y[i + 1]) > limit ||
          Math.abs(x[i + 2] - y[i + 2]) > limit
        )
          differing += 1;
      }
      return differing / (x.length / 4);
    },
    [a, b, tolerance] as const,
  );
}

/** Resolves once the page has drawn `count` more frames. */
export function afterFrames(page: Page, count: number): Promise<void> {
  return page.evaluate(async (n) => {
    for (let i = 0; i < n; i++) await new Promise((resolve) => requestAnimationFrame(resolve));
  }, count);
}

/** Keeps a picture once two in a row agree (the orbit damping and the frame loop have settled). */
export async function keepSettledPicture(page: Page, target: Locator, name: string): Promise<void> {
  await afterFrames(page, 3);
  await keepPicture(page, target, name);
  for (let i = 0; i < 8; i++) {
    await keepPicture(page, target, `${name}-next`);
    if ((await differingShare(page, name, `${name}-next`, 2)) === 0) return;
    await keepPicture(page, target, name);
  }
}

export const near = (a: Rgb, b: Rgb, tolerance = 6) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);
