// The land's tile file, shared by the page and the script that writes it (page/land.mjs):
//   "PLKLAND2", uint32 LE entry count, entries of 18 bytes (uint8 z, uint8 flags, uint32 x,
//   uint32 y, uint32 offset, uint32 length; sorted by z, x, y), then the tiles (vector tiles with
//   one layer, "land"). Tiles go down to LAND_MAX_ZOOM; the map enlarges that level beyond.
// A branch ends early at a tile wholly on land (flag SOLID): every tile under it is that tile.
// Any other tile missing from the index holds no land.
export const LAND_MAX_ZOOM = 9;
export const LAND_MAGIC = 'PLKLAND2';
export const LAND_ENTRY_BYTES = 18;
export const LAND_SOLID = 1;
