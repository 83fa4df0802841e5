// The land's tile file of the wide views, shared by the page and the script that writes it
// (page/land.mjs): "PLKLAND2", uint32 LE entry count, entries of 18 bytes (uint8 z, uint8 flags,
// uint32 x, uint32 y, uint32 offset, uint32 length; sorted by z, x, y), then the tiles (vector
// tiles with one layer, "land"). Its tiles go down to LAND_ARCHIVE_MAX_ZOOM.
// A branch ends early at a tile wholly on land (flag SOLID): every tile under it is that tile.
// Any other tile missing from the index holds no land.
// The zooms past it, down to LAND_MAX_ZOOM (which the map enlarges beyond), are the router's own
// coastline, cut by the program on demand ("/land/<z>/<x>/<y>", the same one layer "land").
export const LAND_ARCHIVE_MAX_ZOOM = 7;
export const LAND_MAX_ZOOM = 12;
export const LAND_MAGIC = 'PLKLAND2';
export const LAND_ENTRY_BYTES = 18;
export const LAND_SOLID = 1;
