// The worker's side of a map save: the file text of a captured map, put
// together from the text it made before for each tile whose grids are
// unchanged, and from the data it was sent before for each prop whose data
// is unchanged. It keeps only what the last request held.
import { postTextCall, type CallRoute, type Fetch } from "../../host/callRoute";
import { formatTile, joinMapText } from "../maps/mapText";
import { capturedTile, type TileCopy } from "../maps/mapContents";
import { TILE_POINT_COUNT } from "../terrain/tileConstants";
import { tileToRecord } from "../maps/tileRecords";
import { MAP_TEXT_PART_CHARS, type MapSaveMessage, type MapSaveReply, type MapSaveRequest } from "./saveMessages";

interface KeptTile {
  /** The tile's place in the kept grids. */
  index: number;
  text: string;
}

export interface MapSaveFormatter {
  /** The file text of the request, in parts of at most the formatter's part length. */
  format(request: MapSaveRequest): string[];
  /** Drops everything kept. */
  forget(): void;
}

/** Whether two grids hold the same bits (so equal grids of NaN count as equal too). */
function sameBits(a: ArrayBufferView, b: ArrayBufferView): boolean {
  if (a.byteLength !== b.byteLength) return false;
  const x = new Int32Array(a.buffer, a.byteOffset, a.byteLength >> 2);
  const y = new Int32Array(b.buffer, b.byteOffset, b.byteLength >> 2);
  for (let i = 0; i < x.length; i++) if (x[i] !== y[i]) return false;
  return true;
}

function sameGrids(a: TileCopy, b: TileCopy): boolean {
  return (
    sameBits(a.heights, b.heights) &&
    sameBits(a.colors, b.colors) &&
    sameBits(a.waterLevels, b.waterLevels) &&
    sameBits(a.waterColors, b.waterColors)
  );
}

const encoder = new TextEncoder();

const isHighSurrogate = (code: number) => code >= 0xd800 && code <= 0xdbff;

/** The text cut in parts of at most `max` characters, never between the two halves of a character. */
export function cutText(text: string, max: number): string[] {
  const parts: string[] = [];
  for (let start = 0; start < text.length;) {
    let end = Math.min(start + max, text.length);
    if (end < text.length && end - start > 1 && isHighSurrogate(text.charCodeAt(end - 1))) end -= 1;
    parts.push(text.slice(start, end));
    start = end;
  }
  return parts.length === 0 ? [""] : parts;
}

function propId(record: object): string | null {
  const id = (record as { id?: unknown }).id;
  return typeof id === "string" ? id : null;
}

/** `target` holding `source`'s values: `target` itself when it has the length, else a new copy. */
function copiedInto<A extends Float64Array | Uint32Array>(source: A, target: A | undefined): A {
  if (!target || target.length !== source.length) return source.slice() as A;
  target.set(source);
  return target;
}

export function createMapSaveFormatter(partChars: number = MAP_TEXT_PART_CHARS): MapSaveFormatter {
  let tiles = new Map<string, KeptTile>();
  let data = new Map<string, string>();
  /** A copy of the last request's grids, its tiles as `tiles` says (the request's own arrays go back to the page). */
  let kept: MapSaveRequest | null = null;

  return {
    format(request) {
      const points = request.tiles.length * TILE_POINT_COUNT;
      const { heights, colors, waterLevels, waterColors } = request.grids;
      if ([heights, colors, waterLevels, waterColors].some((grid) => grid.length !== points))
        throw new Error(`the grids sent do not hold ${request.tiles.length} tiles`);
      const nextTiles = new Map<string, KeptTile>();
      const tileTexts = request.tiles.map((_, i) => {
        const tile = capturedTile(request, i);
        const key = `${tile.x},${tile.z}`;
        const before = tiles.get(key);
        const same = before !== undefined && kept !== null && sameGrids(capturedTile(kept, before.index), tile);
        const entry = { index: i, text: same ? before.text : formatTile(tileToRecord(tile)) };
        nextTiles.set(key, entry);
        return entry.text;
      });
      const nextData = new Map<string, string>();
      const fabricae = request.fabricae.map((part) => {
        if (!("data" in part) && !("sameData" in part)) return part.record;
        const id = propId(part.record);
        if (id === null) throw new Error("a prop sent without its data has no id");
        const text = "data" in part ? part.data : data.get(id);
        if (text === undefined) throw new Error(`the data of prop ${id} was never sent`);
        nextData.set(id, text);
        return { ...part.record, fabricaData: text };
      });
      const text = joinMapText(request.metadata, tileTexts, request.objects, fabricae);
      const grids = kept?.grids;
      kept = {
        ...request,
        grids: {
          heights: copiedInto(heights, grids?.heights),
          colors: copiedInto(colors, grids?.colors),
          waterLevels: copiedInto(waterLevels, grids?.waterLevels),
          waterColors: copiedInto(waterColors, grids?.waterColors),
        },
      };
      tiles = nextTiles;
      data = nextData;
      return cutText(text, partChars);
    },
    forget() {
      tiles = new Map();
      data = new Map();
      kept = null;
    },
  };
}

/**
 * Writes the parts in order through the host's route, each let go once
 * written: the first in place of the file, the others appended.
 */
async function writeParts(
  parts: string[],
  { route, path, within }: { route: CallRoute; path: string; within: string },
  send: Fetch | undefined,
  post: (reply: { wrote: number } | { written: number } | { failed: string }) => void,
): Promise<void> {
  const count = parts.length;
  for (let i = 0; i < count; i++) {
    try {
      await postTextCall(
        route,
        "plugin:fs|write_text_file",
        { path, within, options: { append: i > 0 } },
        parts[i],
        send,
      );
    } catch (reason) {
      post({ failed: typeof reason === "string" ? reason : reason instanceof Error ? reason.message : String(reason) });
      return;
    }
    parts[i] = "";
    if (i + 1 < count) post({ wrote: i + 1 });
  }
  post({ written: count });
}

/** Answers the page's messages: posts what each gives, in order. */
export type MapSaveServer = (
  message: MapSaveMessage,
  post: (reply: MapSaveReply, transfer?: Transferable[]) => void,
) => void;

/**
 * The worker's answers. A request is answered once its text is made: its
 * part count and UTF-8 length, with the request's grid arrays moved back for
 * the page to take the next map into; or an error, after which nothing is
 * kept. The text is kept until the page has taken its last part or drops it.
 */
export function createMapSaveServer(formatter: MapSaveFormatter, send?: Fetch): MapSaveServer {
  const texts = new Map<number, { parts: string[]; taken: number }>();
  return (message, post) => {
    const { id } = message;
    if ("write" in message) {
      const text = texts.get(id);
      texts.delete(id);
      if (!text || text.taken > 0) {
        post({ id, error: `the text of save ${id} is not kept whole` });
        return;
      }
      void writeParts(text.parts, message.write, send, (reply) => post({ id, ...reply }));
      return;
    }
    if ("next" in message) {
      const text = texts.get(id);
      if (!text) {
        post({ id, error: `the text of save ${id} is not kept` });
        return;
      }
      const part = text.parts[text.taken];
      text.parts[text.taken++] = "";
      if (text.taken === text.parts.length) texts.delete(id);
      post({ id, part });
      return;
    }
    if ("drop" in message) {
      texts.delete(id);
      return;
    }
    let parts: string[];
    try {
      parts = formatter.format(message);
    } catch (error) {
      formatter.forget();
      texts.clear();
      post({ id, error: error instanceof Error ? error.message : String(error) });
      return;
    }
    let bytes = 0;
    for (const part of parts) bytes += encoder.encode(part).length;
    texts.set(id, { parts, taken: 0 });
    const { heights, colors, waterLevels, waterColors } = message.grids;
    post({ id, ready: parts.length, bytes, grids: message.grids }, [
      heights.buffer,
      colors.buffer,
      waterLevels.buffer,
      waterColors.buffer,
    ]);
  };
}
