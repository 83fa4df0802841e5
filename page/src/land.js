// The land the map draws and the page's services read: vector tiles of the land, for the wide
// views Natural Earth's 1:10m land cut at build time into one file (see land-tiles.js), near the
// coast the router's own coastline, cut by the program; both served to the map through the
// "plkland" protocol, and asked point by point by `landAt` in the most detailed tiles. In the
// program's tiles a polygon's "level" tells land (odd) from a lake on it (even), painted in order.
import maplibregl from 'maplibre-gl';
import Pbf from 'pbf';
import { VectorTile } from '@mapbox/vector-tile';
import { LAND_ARCHIVE_MAX_ZOOM, LAND_ENTRY_BYTES, LAND_MAGIC, LAND_MAX_ZOOM, LAND_SOLID } from './land-tiles.js';

const protocol = 'plkland';
const file = 'land.tiles';
// Tiles kept after they were read, the newest last: the tiles under a solid one share its bytes.
const KEPT_TILES = 32;
let archive = null;

function readIndex(bytes) {
  const view = new DataView(bytes);
  const magic = String.fromCharCode(...new Uint8Array(bytes, 0, 8));
  if (magic !== LAND_MAGIC) throw new Error('land tiles: unknown file');
  const count = view.getUint32(8, true);
  if (bytes.byteLength < 12 + count * LAND_ENTRY_BYTES) throw new Error('land tiles: index cut short');
  const tiles = new Map();
  for (let i = 0; i < count; i++) {
    const at = 12 + i * LAND_ENTRY_BYTES;
    const z = view.getUint8(at);
    tiles.set(`${z}/${view.getUint32(at + 2, true)}/${view.getUint32(at + 6, true)}`, {
      solid: (view.getUint8(at + 1) & LAND_SOLID) !== 0,
      offset: view.getUint32(at + 10, true),
      length: view.getUint32(at + 14, true),
    });
  }
  return tiles;
}

// Bytes `first` to `last` of the file; the whole file when the server does not serve ranges.
async function readSpan(first, last) {
  const reply = await fetch(file, { cache: 'no-store', headers: { Range: `bytes=${first}-${last}` } });
  if (!reply.ok) throw new Error(`land tiles: ${reply.status}`);
  return { whole: reply.status !== 206, bytes: await reply.arrayBuffer() };
}

// The file's header and index, read by ranges: its tiles are read one by one as they are asked
// for, so the page never holds the whole file (tens of megabytes).
async function openArchive() {
  const head = await readSpan(0, 11);
  if (head.whole) return { tiles: readIndex(head.bytes), buffer: head.bytes, kept: new Map() };
  if (head.bytes.byteLength < 12) throw new Error('land tiles: header cut short');
  const count = new DataView(head.bytes).getUint32(8, true);
  const index = await readSpan(0, 11 + count * LAND_ENTRY_BYTES);
  return { tiles: readIndex(index.bytes), buffer: index.whole ? index.bytes : null, kept: new Map() };
}

function loadArchive() {
  if (!archive) {
    archive = openArchive();
    archive.catch(() => {
      archive = null; // the next tile asks again
    });
  }
  return archive;
}

// The entry whose bytes a tile has (its own, or a solid one's above it), or null where there is no land.
function tileEntry({ tiles }, z, x, y) {
  const own = tiles.get(`${z}/${x}/${y}`);
  if (own) return own;
  for (let up = 1; up <= z; up++) {
    const above = tiles.get(`${z - up}/${x >> up}/${y >> up}`);
    if (above) return above.solid ? above : null;
  }
  return null;
}

// The bytes of a tile (a copy of its own: the map hands it to a worker), or null where there is no land.
async function tileBytes(held, z, x, y) {
  const entry = tileEntry(held, z, x, y);
  if (!entry) return null;
  if (held.buffer) return held.buffer.slice(entry.offset, entry.offset + entry.length);
  if (entry.length === 0) return new ArrayBuffer(0);
  let bytes = held.kept.get(entry.offset);
  if (bytes) {
    held.kept.delete(entry.offset);
  } else {
    const span = await readSpan(entry.offset, entry.offset + entry.length - 1);
    bytes = span.whole ? span.bytes.slice(entry.offset, entry.offset + entry.length) : span.bytes;
    if (bytes.byteLength !== entry.length) throw new Error('land tiles: tile cut short');
  }
  held.kept.set(entry.offset, bytes);
  if (held.kept.size > KEPT_TILES) held.kept.delete(held.kept.keys().next().value);
  return bytes.slice(0);
}

// A tile the program cuts from the router's coastline; none (no land drawn) when it has none.
async function programTile(z, x, y) {
  const reply = await fetch(`/land/${z}/${x}/${y}`, { cache: 'no-store' });
  if (reply.status === 404) return null;
  if (!reply.ok) throw new Error(`land tiles: ${reply.status}`);
  return reply.arrayBuffer();
}

// The fills of a tile as `landAt` reads them: each polygon's level and rings, with their boxes.
function tileFills(bytes) {
  const layer = bytes && new VectorTile(new Pbf(bytes)).layers.land;
  if (!layer) return null;
  const fills = [];
  for (let i = 0; i < layer.length; i++) {
    const f = layer.feature(i);
    if (f.type !== 3) continue;
    const rings = f.loadGeometry().map((ring) => {
      let [x0, y0, x1, y1] = [Infinity, Infinity, -Infinity, -Infinity];
      for (const p of ring) {
        x0 = Math.min(x0, p.x);
        y0 = Math.min(y0, p.y);
        x1 = Math.max(x1, p.x);
        y1 = Math.max(y1, p.y);
      }
      return { ring, box: [x0, y0, x1, y1] };
    });
    fills.push({ level: f.properties.level ?? 1, rings });
  }
  return { extent: layer.extent, fills };
}

// The most detailed tiles `landAt` read lately, read, the newest last.
const readTiles = new Map();

function detailedTile(x, y) {
  const key = `${x}/${y}`;
  let tile = readTiles.get(key);
  if (tile) {
    readTiles.delete(key);
  } else {
    tile = programTile(LAND_MAX_ZOOM, x, y).then(tileFills);
    tile.catch(() => readTiles.delete(key));
  }
  readTiles.set(key, tile);
  if (readTiles.size > KEPT_TILES) readTiles.delete(readTiles.keys().next().value);
  return tile;
}

maplibregl.addProtocol(protocol, (params, callback) => {
  const [z, x, y] = params.url.slice(protocol.length + 3).split('/').map(Number);
  let cancelled = false;
  const bytes = z <= LAND_ARCHIVE_MAX_ZOOM ? loadArchive().then((held) => tileBytes(held, z, x, y)) : programTile(z, x, y);
  bytes
    .then(
      (bytes) => !cancelled && callback(null, bytes || new ArrayBuffer(0)),
      (error) => !cancelled && callback(error),
    );
  return { cancel: () => { cancelled = true; } };
});

// The map's source of the land, for the layers "land" (fill) and "coast" (line) of source-layer "land".
export function landSource() {
  return { type: 'vector', tiles: [`${protocol}://{z}/{x}/{y}`], minzoom: 0, maxzoom: LAND_MAX_ZOOM };
}

function inRing(px, py, ring) {
  let inside = false;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    const a = ring[i];
    const b = ring[j];
    if (a.y > py !== b.y > py && px < ((b.x - a.x) * (py - a.y)) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// The fills of an archive's tile, read as `landAt` reads them.
async function archiveFills(z, x, y) {
  const held = await loadArchive();
  return tileFills(await tileBytes(held, z, x, y));
}

// Whether a position lies on the land the map draws, read in its most detailed tiles (or, given
// a zoom of the wide views, in that zoom's): the level of the last polygon holding it is odd.
export async function landAt(lat, lon, zoom) {
  const z = Number.isInteger(zoom) && zoom >= 0 && zoom <= LAND_ARCHIVE_MAX_ZOOM ? zoom : LAND_MAX_ZOOM;
  const n = 2 ** z;
  const fx = ((lon + 180) / 360) * n;
  const sin = Math.sin((lat * Math.PI) / 180);
  const fy = (0.5 - Math.log((1 + sin) / (1 - sin)) / (4 * Math.PI)) * n;
  const x = Math.floor(fx);
  const y = Math.floor(fy);
  const tile = await (z === LAND_MAX_ZOOM ? detailedTile(x, y) : archiveFills(z, x, y));
  if (!tile) return false;
  const px = (fx - x) * tile.extent;
  const py = (fy - y) * tile.extent;
  let level = 0;
  for (const { level: fillLevel, rings } of tile.fills) {
    // rings of one feature by the even-odd rule
    let inside = false;
    for (const { ring, box } of rings) {
      if (px < box[0] || px > box[2] || py < box[1] || py > box[3]) continue;
      if (inRing(px, py, ring)) inside = !inside;
    }
    if (inside) level = fillLevel;
  }
  return level % 2 === 1;
}
