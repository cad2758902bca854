// The pieces of a prop's look that the placed prop shares with the prop
// previews: the meeple base's shape and the paper picture's texture.
import {
  BoxGeometry,
  CylinderGeometry,
  SRGBColorSpace,
  Texture,
  TextureLoader,
  type BufferGeometry,
  type Material,
} from "three";

export function meepleBaseGeometry(
  baseShape: string,
  baseHeight: number,
  length: number,
  width: number,
): BufferGeometry {
  const radius = Math.max(length, width) / 2;
  switch (baseShape) {
    case "circle":
      return new CylinderGeometry(radius, radius, baseHeight, 32);
    case "oval": {
      const geometry = new CylinderGeometry(length / 2, length / 2, baseHeight, 32);
      if (length > 0) geometry.scale(1, 1, width / length);
      return geometry;
    }
    case "square":
      return new BoxGeometry(length, baseHeight, width);
    case "hexagon":
      return new CylinderGeometry(radius, radius, baseHeight, 6);
    default:
      return new CylinderGeometry(0.5, 0.5, baseHeight, 32);
  }
}

const PICTURE = /^data:image\/(?:png|jpeg|webp|gif);base64,[A-Za-z0-9+/]*={0,2}$/;

/** The texture of a paper picture (data URLs only), released with the material; null for anything else. */
export function paperTexture(url: unknown, material: Material): Texture | null {
  if (typeof url !== "string" || !PICTURE.test(url)) return null;
  const texture = new Texture();
  texture.colorSpace = SRGBColorSpace;
  if (typeof document !== "undefined") {
    new TextureLoader().load(url, (loaded) => {
      texture.image = loaded.image;
      texture.needsUpdate = true;
    });
  }
  const release = () => {
    material.removeEventListener("dispose", release);
    texture.dispose();
  };
  material.addEventListener("dispose", release);
  return texture;
}
