// Reading a chosen image file into a data URL, within a size limit and only
// when the browser can decode it as an image.

export const MAX_IMAGE_BYTES = 10 * 1024 * 1024;

export type ImageRead = { ok: true; data: string } | { ok: false; error: string };

function readAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => (typeof reader.result === "string" ? resolve(reader.result) : reject(new Error("no data")));
    reader.onerror = () => reject(reader.error ?? new Error("unreadable"));
    reader.readAsDataURL(file);
  });
}

async function decodes(src: string): Promise<boolean> {
  const image = new Image();
  image.src = src;
  try {
    await image.decode();
    return image.naturalWidth > 0;
  } catch {
    return false;
  }
}

export async function readImageFile(file: File): Promise<ImageRead> {
  const name = `"${file.name}"`;
  if (file.size > MAX_IMAGE_BYTES) {
    return {
      ok: false,
      error: `${name} is larger than ${MAX_IMAGE_BYTES / (1024 * 1024)} MB: choose a smaller image.`,
    };
  }
  let data: string;
  try {
    data = await readAsDataUrl(file);
  } catch {
    return { ok: false, error: `${name} could not be read.` };
  }
  if (!(await decodes(data))) return { ok: false, error: `${name} is not an image this app can show.` };
  return { ok: true, data };
}
