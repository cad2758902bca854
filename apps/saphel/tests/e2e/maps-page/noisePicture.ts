// A picture of about `bytes` bytes as a PNG data URL: noise does not
// compress, so the picture is as large as asked. For the map tests' tokens.
export function noisePicture(bytes: number): string {
  const side = Math.ceil(Math.sqrt(bytes / 3));
  const canvas = document.createElement("canvas");
  canvas.width = canvas.height = side;
  const context = canvas.getContext("2d")!;
  const image = context.createImageData(side, side);
  for (let i = 0; i < image.data.length; i++) image.data[i] = i % 4 === 3 ? 255 : (Math.random() * 256) | 0;
  context.putImageData(image, 0, 0);
  return canvas.toDataURL("image/png");
}
