// Processor time (user + system) of the processes this one started and of
// theirs, from the kernel's per-process counters: a figure that moves far less
// with the machine's load than wall time does. Counted processes must still
// run when read (a browser's renderer and its workers, while the page is open).
import { readdirSync, readFileSync } from "node:fs";

const TICKS_PER_SECOND = 100;

interface ProcStat {
  ppid: number;
  ticks: number;
}

/** Every live descendant of this process, with its kernel counters, by process id. */
function descendantStats(): Map<number, ProcStat> {
  const stats = new Map<number, ProcStat>();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    const found = stat(name);
    if (found) stats.set(Number(name), found);
  }
  const children = new Map<number, number[]>();
  for (const [pid, { ppid }] of stats) children.set(ppid, [...(children.get(ppid) ?? []), pid]);
  const out = new Map<number, ProcStat>();
  const walk = (pid: number) => {
    for (const child of children.get(pid) ?? []) {
      out.set(child, stats.get(child)!);
      walk(child);
    }
  };
  walk(process.pid);
  return out;
}

/** Processor seconds used so far by each live descendant of this process, by process id. */
export function descendantsCpuByProcess(): Map<number, { seconds: number; kind: string }> {
  const out = new Map<number, { seconds: number; kind: string }>();
  for (const [pid, { ticks }] of descendantStats())
    out.set(pid, { seconds: ticks / TICKS_PER_SECOND, kind: kindOf(pid) });
  return out;
}

/** A browser process's kind from its command line ("renderer", "gpu-process", ...; "browser" for the first). */
function kindOf(pid: number): string {
  try {
    const command = readFileSync(`/proc/${pid}/cmdline`, "utf8");
    const type = /--type=([a-z-]+)/.exec(command);
    const service = /--utility-sub-type=([A-Za-z.]+)/.exec(command);
    return type ? (service ? service[1] : type[1]) : command.split("\0")[0].split("/").pop() || String(pid);
  } catch {
    return String(pid);
  }
}

function stat(pid: string): ProcStat | null {
  try {
    const text = readFileSync(`/proc/${pid}/stat`, "utf8");
    // The fields after the command name, which may itself hold spaces and parentheses.
    const fields = text.slice(text.lastIndexOf(")") + 2).split(" ");
    return { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) };
  } catch {
    return null;
  }
}

/** Seconds of processor time used so far by every live descendant of this process. */
export function descendantsCpuSeconds(): number {
  let ticks = 0;
  for (const stat of descendantStats().values()) ticks += stat.ticks;
  return ticks / TICKS_PER_SECOND;
}
