// Draws the application's icon files from icons/icon.svg: the three PNGs the
// host and the desktop entry use (32×32, 128×128, and 128×128 at double
// density), an ICO set and an ICNS set. Chromium (Debian's, through the
// page's playwright-core) rasterises the drawing at each size.
//   node apps/desktop/tools/make_icons.mjs
import { readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const icons = fileURLToPath(new URL("../icons/", import.meta.url));
const require = createRequire(fileURLToPath(new URL("../../saphel/package.json", import.meta.url)));
const { chromium } = require("playwright-core");

const svg = readFileSync(`${icons}icon.svg`, "utf8");
const browser = await chromium.launch({
  executablePath: process.env.SAPHEL_CHROMIUM ?? "/usr/bin/chromium",
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run"],
});
const png = new Map();
try {
  const page = await browser.newPage({ deviceScaleFactor: 1 });
  for (const size of [16, 32, 48, 64, 128, 256]) {
    await page.setViewportSize({ width: size, height: size });
    const url = `data:image/svg+xml;base64,${Buffer.from(svg).toString("base64")}`;
    await page.setContent(
      `<html><body style="margin:0;background:transparent"><img src="${url}" width="${size}" height="${size}" style="display:block"></body></html>`,
    );
    await page.locator("img").evaluate((img) => img.decode());
    png.set(size, await page.screenshot({ omitBackground: true, clip: { x: 0, y: 0, width: size, height: size } }));
  }
} finally {
  await browser.close();
}

writeFileSync(`${icons}32x32.png`, png.get(32));
writeFileSync(`${icons}128x128.png`, png.get(128));
writeFileSync(`${icons}128x128@2x.png`, png.get(256));

// ICO: a directory of PNG images (sizes 16 to 256; 256 is written as 0).
const icoSizes = [16, 32, 48, 64, 128, 256];
const header = Buffer.alloc(6 + 16 * icoSizes.length);
header.writeUInt16LE(0, 0);
header.writeUInt16LE(1, 2);
header.writeUInt16LE(icoSizes.length, 4);
let offset = header.length;
icoSizes.forEach((size, i) => {
  const data = png.get(size);
  const at = 6 + 16 * i;
  header.writeUInt8(size % 256, at);
  header.writeUInt8(size % 256, at + 1);
  header.writeUInt16LE(1, at + 4); // colour planes
  header.writeUInt16LE(32, at + 6); // bits per pixel
  header.writeUInt32LE(data.length, at + 8);
  header.writeUInt32LE(offset, at + 12);
  offset += data.length;
});
writeFileSync(`${icons}icon.ico`, Buffer.concat([header, ...icoSizes.map((size) => png.get(size))]));

// ICNS: "icns", the file length, then typed PNG entries (type, length, data).
const icnsTypes = [
  ["icp4", 16],
  ["icp5", 32],
  ["ic07", 128],
  ["ic08", 256],
  ["ic11", 32],
  ["ic12", 64],
  ["ic13", 256],
];
const entries = icnsTypes.map(([type, size]) => {
  const data = png.get(size);
  const head = Buffer.alloc(8);
  head.write(type, 0, "ascii");
  head.writeUInt32BE(data.length + 8, 4);
  return Buffer.concat([head, data]);
});
const icnsHead = Buffer.alloc(8);
icnsHead.write("icns", 0, "ascii");
icnsHead.writeUInt32BE(8 + entries.reduce((n, e) => n + e.length, 0), 4);
writeFileSync(`${icons}icon.icns`, Buffer.concat([icnsHead, ...entries]));
console.log("icons written to", icons);
