// The textures of paper props: one per picture, shared by every material
// that shows it, and released with the last such material. A material takes
// its reference with `propTexture` and gives it back when it is disposed, so
// whoever releases a prop's materials also releases its pictures. An owner
// that rebuilds a prop on every edit builds the new one before it disposes
// the old one, and each picture is decoded once.
import { SRGBColorSpace, Texture, TextureLoader, type Material } from "three";
import { isPropImageUrl } from "../propImages";

interface Shared {
  texture: Texture;
  users: number;
}

const shared = new Map<string, Shared>();
const pictureOf = new WeakMap<Texture, string>();

function load(url: string): Texture {
  const texture = new Texture();
  texture.colorSpace = SRGBColorSpace;
  // Without a document (a test outside the browser) there is no image to decode into.
  if (typeof document === "undefined") return texture;
  new TextureLoader().load(
    url,
    (loaded) => {
      texture.image = loaded.image;
      texture.needsUpdate = true;
    },
    undefined,
    () => console.warn("[propTextures] A paper picture could not be decoded; its side stays blank"),
  );
  return texture;
}

function release(url: string): void {
  const entry = shared.get(url);
  if (!entry) return;
  entry.users -= 1;
  if (entry.users > 0) return;
  shared.delete(url);
  entry.texture.dispose();
}

/**
 * The shared texture of a picture, held for the material until the material
 * is disposed. Null for anything that is not a prop picture (never loaded).
 */
export function propTexture(url: unknown, material: Material): Texture | null {
  if (!isPropImageUrl(url)) return null;
  let entry = shared.get(url);
  if (!entry) {
    entry = { texture: load(url), users: 0 };
    shared.set(url, entry);
    pictureOf.set(entry.texture, url);
  }
  entry.users += 1;
  const onDispose = () => {
    material.removeEventListener("dispose", onDispose);
    release(url);
  };
  material.addEventListener("dispose", onDispose);
  return entry.texture;
}

/** The picture a texture of this module shows, or null. */
export function propTexturePicture(texture: Texture | null | undefined): string | null {
  return (texture && pictureOf.get(texture)) ?? null;
}

/** How many pictures are held as textures now. */
export function livePropTextureCount(): number {
  return shared.size;
}
