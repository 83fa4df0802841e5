// The land the map draws and the page's services read: vector tiles of the land, of Natural
// Earth's 1:10m land for the wide views and of the 10 m outlines for the most detailed ones, cut
// at build time into one file (see land-tiles.js), served to the map through the "plkland"
// protocol, and asked point by point by `landAt` (the router's land) in the most detailed tiles.
import maplibregl from 'maplibre-gl';
import Pbf from 'pbf';
import { VectorTile } from '@mapbox/vector-tile';
import { LAND_ENTRY_BYTES, LAND_MAGIC, LAND_MAX_ZOOM, LAND_SOLID } from './land-tiles.js';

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

maplibregl.addProtocol(protocol, (params, callback) => {
  const [z, x, y] = params.url.slice(protocol.length + 3).split('/').map(Number);
  let cancelled = false;
  loadArchive()
    .then((held) => tileBytes(held, z, x, y))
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

// Whether a position lies on the land the map draws, read in its most detailed tiles.
export async function landAt(lat, lon) {
  const held = await loadArchive();
  const n = 2 ** LAND_MAX_ZOOM;
  const fx = ((lon + 180) / 360) * n;
  const sin = Math.sin((lat * Math.PI) / 180);
  const fy = (0.5 - Math.log((1 + sin) / (1 - sin)) / (4 * Math.PI)) * n;
  const x = Math.floor(fx);
  const y = Math.floor(fy);
  const bytes = await tileBytes(held, LAND_MAX_ZOOM, x, y);
  if (!bytes) return false;
  const layer = new VectorTile(new Pbf(bytes)).layers.land;
  if (!layer) return false;
  const px = (fx - x) * layer.extent;
  const py = (fy - y) * layer.extent;
  for (let i = 0; i < layer.length; i++) {
    const f = layer.feature(i);
    if (f.type !== 3) continue;
    // rings of one feature by the even-odd rule: its holes take the point back out
    let inside = false;
    for (const ring of f.loadGeometry()) if (inRing(px, py, ring)) inside = !inside;
    if (inside) return true;
  }
  return false;
}
