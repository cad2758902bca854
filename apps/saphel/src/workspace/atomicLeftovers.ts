// The temporary files of the host's atomic writes: a whole file is written
// to ".<name>.tmp-XXXXXX" beside its target and then renamed over it, so a
// write cut short (the app killed, the machine off) leaves one behind. A
// text the page writes in parts goes through a file named the same way. Only
// such names of files this app writes are ours, and only once no write of
// that file is under way and the leftover has not changed for a while.

const LEFTOVER = /^\.(.+)\.tmp-[A-Za-z0-9]{6}$/;
/** The files the page writes in the workspace end so. */
const OWN_EXTENSIONS = [".json", ".per", ".mundus", ".fabrica"];

/** A leftover lies still this long before it counts as stale: no write of ours pauses so long. */
export const LEFTOVER_STALE_MS = 2 * 60 * 1000;

/** The name of the file whose write left `name` behind, or null when `name` is no leftover of ours. */
export function leftoverTarget(name: string): string | null {
  const match = LEFTOVER.exec(name);
  if (!match) return null;
  const target = match[1];
  return OWN_EXTENSIONS.some((ext) => target.endsWith(ext) && target.length > ext.length) ? target : null;
}

/** Whether a leftover may go: nothing has touched it for a while (an unknown time counts as recent). */
export function isStale(mtime: number | null, now: number): boolean {
  return mtime !== null && now - mtime >= LEFTOVER_STALE_MS;
}
