// The limits a map file must keep to be read again, applied where things are
// made: whatever the world lets a user make, reopening accepts. Each refusal
// has a message for the screen where the user is.
import { type FabricaRecord, fabricaData, parseFabricaData } from "../../props";
import type { Vec3Record } from "./mapDocument";
import { MAP_LIMITS } from "./mapShape";

export const LIMIT_MESSAGES = {
  fabricae: `This map holds the most props it can: ${MAP_LIMITS.fabricae}`,
  tiles: `This map holds the most tiles it can: ${MAP_LIMITS.tiles}`,
  tileReach: `The map reaches no further: tiles lie at most ${MAP_LIMITS.tileCoordinate} tiles from the centre`,
  objects: `This map holds the most sketch objects it can: ${MAP_LIMITS.objects}`,
  sketchPoints: `A sketched outline holds at most ${MAP_LIMITS.sketchPoints} points`,
  mapName: `A map name holds at most ${MAP_LIMITS.text} characters`,
  propName: `A prop placed on a map has a name of at most ${MAP_LIMITS.text} characters`,
  propSize: `This prop is too large to be kept in a map: its record holds more than ${MAP_LIMITS.fabricaData} characters`,
  reach: `A prop stands at most ${MAP_LIMITS.coordinate} from the centre of the map`,
  scale: `A prop is scaled at most ${MAP_LIMITS.scale} times`,
} as const;

/** Heights and water levels stay within the world's reach. */
export function clampHeight(value: number): number {
  return Math.max(-MAP_LIMITS.coordinate, Math.min(MAP_LIMITS.coordinate, value));
}

/** An angle turned back into the range reading accepts; the orientation stays the same. */
export function keptAngle(value: number): number {
  return Math.abs(value) <= MAP_LIMITS.angle ? value : value % (2 * Math.PI);
}

function withinReach(position: Vec3Record): boolean {
  return [position.x, position.y, position.z].every((v) => Number.isFinite(v) && Math.abs(v) <= MAP_LIMITS.coordinate);
}

/** Why a tile cannot be added at (x, z) to a map holding `count` tiles, or null. */
export function tileRefusal(count: number, x: number, z: number): string | null {
  if (Math.abs(x) > MAP_LIMITS.tileCoordinate || Math.abs(z) > MAP_LIMITS.tileCoordinate)
    return LIMIT_MESSAGES.tileReach;
  if (count >= MAP_LIMITS.tiles) return LIMIT_MESSAGES.tiles;
  return null;
}

/** Why a sketch object cannot be added to a map holding `count` of them, or null. */
export function objectRefusal(count: number): string | null {
  return count >= MAP_LIMITS.objects ? LIMIT_MESSAGES.objects : null;
}

/** Why a map cannot be given this name, or null. */
export function mapNameRefusal(name: string): string | null {
  return name.length > MAP_LIMITS.text ? LIMIT_MESSAGES.mapName : null;
}

/** Why a map holding `count` props takes no more, or null. */
export function placingCountRefusal(count: number): string | null {
  return count >= MAP_LIMITS.fabricae ? LIMIT_MESSAGES.fabricae : null;
}

/** Why this prop cannot be placed on a map holding `count` props, or null: the checks reading applies. */
export function placingRefusal(count: number, record: FabricaRecord, position: Vec3Record): string | null {
  if (count >= MAP_LIMITS.fabricae) return LIMIT_MESSAGES.fabricae;
  if (!withinReach(position)) return LIMIT_MESSAGES.reach;
  if (record.name.length > MAP_LIMITS.text || record.id.length > MAP_LIMITS.text) return LIMIT_MESSAGES.propName;
  const text = fabricaData(record);
  if (text.length > MAP_LIMITS.fabricaData) return LIMIT_MESSAGES.propSize;
  try {
    parseFabricaData(text);
  } catch (error) {
    return `This prop cannot be kept in a map: ${(error as Error).message}`;
  }
  return null;
}

/** Why a placed prop cannot take this position or scale, or null. */
export function transformRefusal(position: Vec3Record | undefined, scale: number | undefined): string | null {
  if (position && !withinReach(position)) return LIMIT_MESSAGES.reach;
  if (scale !== undefined && !(scale > 0 && scale <= MAP_LIMITS.scale)) return LIMIT_MESSAGES.scale;
  return null;
}
