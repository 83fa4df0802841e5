// The land the map draws and the page's services read: vector tiles of the land, of Natural
// Earth's 1:10m land for the wide views and of the 10 m outlines for the most detailed ones, cut
// at build time into one file (see land-tiles.js), served to the map through the "plkland"
// protocol, and asked point by point by `landAt` (the router's land) in the most detailed tiles.
import maplibregl from 'maplibre-gl';
import Pbf from 'pbf';
import { VectorTile } from '@mapbox/vector-tile';
import { LAND_ENTRY_BYTES, LAND_MAGIC, LAND_MAX_ZOOM, LAND_SOLID } from './land-tiles.js';

const protocol = 'plkland';
let archive = null;

function readArchive(buffer) {
  const view = new DataView(buffer);
  const magic = String.fromCharCode(...new Uint8Array(buffer, 0, 8));
  if (magic !== LAND_MAGIC) throw new Error('land tiles: unknown file');
  const count = view.getUint32(8, true);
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
  return { buffer, tiles };
}

function loadArchive() {
  if (!archive) {
    archive = fetch('land.tiles', { cache: 'no-store' })
      .then((reply) => {
        if (!reply.ok) throw new Error(`land tiles: ${reply.status}`);
        return reply.arrayBuffer();
      })
      .then(readArchive);
    archive.catch(() => {
      archive = null; // the next tile asks again
    });
  }
  return archive;
}

// The bytes of a tile (a copy: the map hands it to a worker), or null where there is no land.
function tileBytes({ buffer, tiles }, z, x, y) {
  const own = tiles.get(`${z}/${x}/${y}`);
  if (own) return buffer.slice(own.offset, own.offset + own.length);
  for (let up = 1; up <= z; up++) {
    const above = tiles.get(`${z - up}/${x >> up}/${y >> up}`);
    if (above) return above.solid ? buffer.slice(above.offset, above.offset + above.length) : null;
  }
  return null;
}

maplibregl.addProtocol(protocol, (params, callback) => {
  const [z, x, y] = params.url.slice(protocol.length + 3).split('/').map(Number);
  let cancelled = false;
  loadArchive().then(
    (held) => !cancelled && callback(null, tileBytes(held, z, x, y) || new ArrayBuffer(0)),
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
  const bytes = tileBytes(held, LAND_MAX_ZOOM, x, y);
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
