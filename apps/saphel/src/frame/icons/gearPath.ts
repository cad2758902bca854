// Path data of the "settings" gear: eight teeth on a 24×24 box, with a round hole.

export function gearPath(teeth = 8, outer = 10.5, inner = 7.5, hole = 3): string {
  const point = (radius: number, angle: number) =>
    `${(12 + radius * Math.cos(angle)).toFixed(2)} ${(12 + radius * Math.sin(angle)).toFixed(2)}`;
  const step = (Math.PI * 2) / teeth;
  const parts: string[] = [];
  for (let i = 0; i < teeth; i++) {
    const a = i * step - Math.PI / 2;
    // Each tooth: up the flank, across the top, down the flank, along the root.
    parts.push(point(inner, a - step * 0.3), point(outer, a - step * 0.18), point(outer, a + step * 0.18));
    parts.push(point(inner, a + step * 0.3));
  }
  const ring = `M${parts.join("L")}Z`;
  const h = `M12 ${12 - hole}a${hole} ${hole} 0 1 0 0 ${hole * 2}a${hole} ${hole} 0 1 0 0 ${-hole * 2}Z`;
  return `${ring}${h}`;
}
