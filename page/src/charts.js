// The offline charts installed on this computer, drawn as raster layers above the land and sea
// and below every overlay. Each archive is a PMTiles file read by byte ranges through the engine
// origin's "/charts/" route, which answers from the chart files folder. The charts shown are the
// catalogue's entries (extracts included) whose file the program says is present and whose terms,
// when they have some, the user accepted. Their tiles are drawn for a light map: in the dark look
// and in night red they are recoloured on their way to the map (darkPixels, nightPixels), through
// a protocol of each look, so that a theme change draws them again.
import maplibregl from 'maplibre-gl';
import { PMTiles, Protocol } from 'pmtiles';
import { darkPixels, nightPixels } from './style.js';

const protocol = new Protocol();

// The page's style when it recolours the tiles (dark or night red), else null.
let tileStyle = null;

// The scheme of the tiles in the look: the day's tiles as they are, the others recoloured.
function lookScheme(style) {
  if (!style) return 'pmtiles';
  return style.night ? 'pmtiles-night' : 'pmtiles-dark';
}

async function recolouredTile(bytes, recolour) {
  const image = await createImageBitmap(new Blob([bytes]));
  const canvas = new OffscreenCanvas(image.width, image.height);
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  const pixels = context.getImageData(0, 0, image.width, image.height);
  recolour(pixels.data);
  context.putImageData(pixels, 0, 0);
  return new Uint8Array(await (await canvas.convertToBlob()).arrayBuffer());
}

// The tiles of one recoloured look: read as the day's, then recoloured (night red in the palette
// the page has now; a late tile of a look already left is dropped with its layer).
const recolourings = {
  'pmtiles-dark': (data) => darkPixels(data),
  'pmtiles-night': (data) => tileStyle && tileStyle.night && nightPixels(data, tileStyle),
};

function recolouringProtocol(scheme) {
  const prefix = new RegExp('^' + scheme + ':');
  return (params, callback) => {
    const controller = new AbortController();
    const url = params.url.replace(prefix, 'pmtiles:');
    protocol.tilev4({ ...params, url }, controller).then(async (result) => {
      if (params.type === 'json') {
        const tiles = result.data.tiles.map((tile) => tile.replace(/^pmtiles:/, scheme + ':'));
        callback(null, { ...result.data, tiles });
      } else if (result.data && result.data.length) {
        callback(null, await recolouredTile(result.data, recolourings[scheme]), result.cacheControl, result.expires);
      } else {
        callback(null, result.data, result.cacheControl, result.expires);
      }
    }).catch((error) => callback(error));
    return { cancel: () => controller.abort() };
  };
}

// The map asks for a chart's tiles through the scheme of the page's look; the program's tests
// read them through the same handler, so that they see what the map is given.
const tileProtocols = { pmtiles: protocol.tile };
for (const scheme of Object.keys(recolourings)) tileProtocols[scheme] = recolouringProtocol(scheme);
for (const [scheme, handler] of Object.entries(tileProtocols)) maplibregl.addProtocol(scheme, handler);

function tileScheme() {
  return lookScheme(tileStyle);
}

function tileBytes(name, tile) {
  const scheme = tileScheme();
  const url = scheme + '://' + chartURL(name) + '/' + tile.z + '/' + tile.x + '/' + tile.y;
  return new Promise((resolve, reject) => {
    tileProtocols[scheme]({ url, type: 'image' }, (error, data) => (error ? reject(error) : resolve(data)));
  });
}

const layerPrefix = 'chart:';

export function chartURL(name) {
  return location.origin + '/charts/' + encodeURIComponent(name);
}

// One reader per archive, shared by the map's tile requests and the page's own reads.
function archive(name) {
  const url = chartURL(name);
  let reader = protocol.get(url);
  if (!reader) {
    reader = new PMTiles(url);
    protocol.add(reader);
  }
  return reader;
}

// The catalogue entries to draw, in the catalogue's order (later ones above).
export function chartsToShow(catalogue, downloaded, acceptedTerms) {
  const present = new Set(Array.isArray(downloaded) ? downloaded : []);
  const accepted = new Set(Array.isArray(acceptedTerms) ? acceptedTerms : []);
  const archives = catalogue && Array.isArray(catalogue.archives) ? catalogue.archives : [];
  const seen = new Set();
  return archives.filter((entry) => {
    if (!entry || typeof entry.pmtiles !== 'string' || !present.has(entry.pmtiles) || seen.has(entry.pmtiles)) {
      return false;
    }
    if (typeof entry.terms_url === 'string' && !accepted.has(entry.terms_url)) return false;
    seen.add(entry.pmtiles);
    return true;
  });
}

// The tile of the archive that holds the point at the zoom, clamped to the archive's zooms.
function tileAt(header, lon, lat, zoom) {
  const z = Math.max(header.minZoom, Math.min(header.maxZoom, Math.round(zoom)));
  const n = 2 ** z;
  const rad = (lat * Math.PI) / 180;
  const gx = ((lon + 180) / 360) * n;
  const gy = ((1 - Math.log(Math.tan(rad) + 1 / Math.cos(rad)) / Math.PI) / 2) * n;
  const x = Math.min(n - 1, Math.max(0, Math.floor(gx)));
  const y = Math.min(n - 1, Math.max(0, Math.floor(gy)));
  return { z, x, y, fx: gx - x, fy: gy - y };
}

function hex(value) {
  return value.toString(16).padStart(2, '0');
}

function hexBytes(buffer) {
  return Array.from(new Uint8Array(buffer), hex).join('');
}

async function tileDigest(args) {
  const reader = archive(args.name);
  const { etag, ...header } = await reader.getHeader();
  const tile = await reader.getZxy(args.z, args.x, args.y);
  const sha256 = tile && tile.data ? hexBytes(await crypto.subtle.digest('SHA-256', tile.data)) : null;
  return { header, sha256 };
}

export function createCharts() {
  let map = null;
  let generation = 0;
  let drawn = [];
  const state = { shown: [], error: null, reloads: 0 };

  function removeAll(m) {
    for (const layer of m.getStyle().layers) {
      if (layer.id.startsWith(layerPrefix)) m.removeLayer(layer.id);
    }
    for (const id of Object.keys(m.getStyle().sources)) {
      if (id.startsWith(layerPrefix)) m.removeSource(id);
    }
  }

  // Charts go above the base layers and the charts added before them, below everything else.
  function layerAbove(m) {
    const layers = m.getStyle().layers;
    const coast = layers.findIndex((layer) => layer.id === 'coast');
    const above = layers.slice(coast + 1).find((layer) => !layer.id.startsWith(layerPrefix));
    return above ? above.id : undefined;
  }

  function draw(entries) {
    drawn = entries;
    if (!map) return;
    const scheme = tileScheme() + '://';
    map.style((m) => {
      removeAll(m);
      for (const entry of entries) {
        const id = layerPrefix + entry.pmtiles;
        m.addSource(id, { type: 'raster', url: scheme + chartURL(entry.pmtiles), tileSize: 256 });
        m.addLayer({ id, type: 'raster', source: id, paint: { 'raster-fade-duration': 0 } }, layerAbove(m));
      }
    });
  }

  return {
    // The map to draw on (pages without WebGL have none and only keep the list).
    attach(drawing) {
      map = drawing;
    },
    // The page's style (style.js): a change of look (day, dark, night red, or night red's
    // palette) draws the charts again.
    restyle(style) {
      const next = style.dark ? style : null;
      const again = lookScheme(next) !== lookScheme(tileStyle)
        || (next && next.night && JSON.stringify(next.ramps) !== JSON.stringify(tileStyle.ramps));
      tileStyle = next;
      if (again && drawn.length) draw(drawn);
    },
    // Reads the catalogue again and draws what it and the program's lists say. The catalogue
    // route waits for the server's copy, so callers do not wait for this; with no chart file on
    // this computer there is nothing to draw and the catalogue is not asked for.
    async reload(config) {
      const ticket = ++generation;
      let catalogue = null;
      let error = null;
      if (Array.isArray(config.downloaded) && config.downloaded.length) {
        try {
          const reply = await fetch('/charts/index.json', { cache: 'no-store' });
          if (!reply.ok) throw new Error('catalogue ' + reply.status);
          catalogue = await reply.json();
        } catch (e) {
          error = String((e && e.message) || e);
        }
      }
      if (ticket !== generation) return state;
      // Files may have been replaced: their readers start afresh.
      for (const name of state.shown) protocol.tiles.delete(chartURL(name));
      const entries = chartsToShow(catalogue, config.downloaded, config.acceptedTerms);
      state.shown = entries.map((entry) => entry.pmtiles);
      state.error = error;
      state.reloads += 1;
      draw(entries);
      return state;
    },
    state() {
      return { shown: state.shown.slice(), error: state.error, reloads: state.reloads };
    },
    // For the program's tests, which cannot always draw: with a tile's z, x and y, the archive's
    // header and the SHA-256 of that tile's bytes as the page's archive reader gives them (null
    // when it holds no such tile); with a position, the colour of the tile there, read and decoded
    // as the map reads it in the page's look (dark and night red recoloured).
    async probe(args) {
      if (typeof args.z === 'number') return tileDigest(args);
      const header = await archive(args.name).getHeader();
      const tile = tileAt(header, args.lon, args.lat, args.zoom);
      const bytes = await tileBytes(args.name, tile);
      if (!bytes || !bytes.byteLength) return { z: tile.z, x: tile.x, y: tile.y, color: null };
      const image = await createImageBitmap(new Blob([bytes]));
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const px = Math.floor(tile.fx * image.width);
      const py = Math.floor(tile.fy * image.height);
      const [r, g, b] = context.getImageData(px, py, 1, 1).data;
      return { z: tile.z, x: tile.x, y: tile.y, size: image.width, color: '#' + hex(r) + hex(g) + hex(b) };
    },
  };
}
