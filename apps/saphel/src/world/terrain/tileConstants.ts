// Sizes of the terrain tiles and the map scale limits.

/** A tile's side in world units. */
export const TILE_SIZE = 20;
/** Cells per tile side; a side has TILE_CELLS + 1 grid points. */
export const TILE_CELLS = 32;
/** Grid points per tile side. */
export const TILE_POINTS = TILE_CELLS + 1;
/** Grid points of one tile. */
export const TILE_POINT_COUNT = TILE_POINTS * TILE_POINTS;
/** Distance between two neighbouring grid points. */
export const POINT_SPACING = TILE_SIZE / TILE_CELLS;
/** How far down skirts and the outer walls of water reach. */
export const SKIRT_BOTTOM = -2;

export const METRICA_MIN = 0.2;
export const METRICA_MAX = 100;
export const METRICA_DEFAULT = 1;

/** The measuring grid covers a square of this side centred on the origin. */
export const GRID_SIZE = 10 * TILE_SIZE;

/** Default ground colour, as the user would pick it (sRGB). */
export const DEFAULT_GROUND_COLOR = "#4a7c4e";
/** Water colour of a point that never held water: linear-light bytes. */
export const DEFAULT_WATER_COLOR = 0x3498db;
/** Sky colour once a map is shown or the camera leaves the water. */
export const SKY_COLOR = 0x87ceeb;
