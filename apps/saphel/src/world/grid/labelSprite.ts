// Text labels drawn on a small canvas and shown as sprites that ignore depth.
// The text is also kept in the sprite's user data. Where no canvas can be
// made (outside a browser) the sprite has no picture.
import { CanvasTexture, SRGBColorSpace, Sprite, SpriteMaterial } from "three";

export interface LabelStyle {
  width: number;
  height: number;
  inset: number;
  radius: number;
  fill: string;
  font: string;
  renderOrder: number;
}

function makeCanvas(width: number, height: number): HTMLCanvasElement | null {
  if (typeof document === "undefined") return null;
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

export function makeLabelSprite(text: string, style: LabelStyle): Sprite {
  const canvas = makeCanvas(style.width, style.height);
  const context = canvas?.getContext("2d") ?? null;
  let texture: CanvasTexture | null = null;
  if (canvas && context) {
    const { width, height, inset, radius } = style;
    context.fillStyle = style.fill;
    context.beginPath();
    context.roundRect(inset, inset, width - 2 * inset, height - 2 * inset, radius);
    context.fill();
    context.font = style.font;
    context.fillStyle = "#ffffff";
    context.textAlign = "center";
    context.textBaseline = "middle";
    context.fillText(text, width / 2, height / 2);
    texture = new CanvasTexture(canvas);
    texture.colorSpace = SRGBColorSpace;
  }
  const material = new SpriteMaterial({ map: texture, depthTest: false, transparent: true });
  const sprite = new Sprite(material);
  sprite.renderOrder = style.renderOrder;
  sprite.userData = { text };
  return sprite;
}

/** Releases a label's texture and material and takes it out of its parent. */
export function disposeLabelSprite(sprite: Sprite): void {
  sprite.removeFromParent();
  sprite.material.map?.dispose();
  sprite.material.dispose();
}
