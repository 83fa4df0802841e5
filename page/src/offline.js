// Offline weather: the page plans, downloads and keeps weather grids on this computer, and answers
// the weather services from them when the network is gone or the user prefers them.
//
// A download fetches each grid (zone × field × forecast time) from the account server through the
// page's origin, which forwards "/api/" to it, and stores it in the origin's blob store
// ("/__store/"): the grid's values in "blobs" once the whole grid has arrived and read well, then
// the download's index in "grids", then its summary in "meta"/"manifest". Every download writes
// under a key prefix of its own (its generation), so the stored weather in use, the one the
// manifest names, is never touched by a download that fails or is cancelled; a download that
// ends well removes the generations before it.
//
// Stored values are little-endian float64, speeds then directions, north row first, exactly as
// the server sent them: a stored node reads back the very number the live grid had there. Each
// grid's length and CRC-32 are kept in the index, and the index's own in the manifest, so a file
// cut or changed on disk is found when read, and by "offlineCheck", instead of reading as weather
// that is simply not there.
import { gridIdentity, maxGridNodes, weatherCatalog, weatherGrid, weatherLayerUnits, weatherPoint } from './weather.js';

const LAYERS = ['wind', 'gust', 'waves', 'swell', 'current'];
const MARINE = ['waves', 'swell', 'current'];
const HOUR_MS = 3600000;
const GRID_PATH = '/api/v1/weather/grid';
const MAX_ZONES = 50;
const MAX_FIELDS = 50;
const MAX_HOURS = 384;
const MAX_ITEMS = 6000;
const IN_FLIGHT = 4;
const FETCH_LIMIT_MS = 30000;
const CACHE_BYTES = 64 * 1024 * 1024;
// the index and the manifest, beside the grids, in the estimate
const INDEX_ENTRY_BYTES = 200;
const MANIFEST_BYTES = 12000;

const MANIFEST_KEY = 'manifest';
const PREFS_KEY = 'offline-preference';

const texts = {
  lost: 'Connexion perdue pendant le téléchargement. La météo déjà téléchargée reste disponible.',
  storage: 'Enregistrement de la météo impossible : vérifiez l’espace disponible sur cet ordinateur. La météo déjà téléchargée reste disponible.',
  running: 'Un téléchargement de météo est déjà en cours.',
  choices: 'Choix de téléchargement invalides.',
  empty: 'Choisissez au moins une zone et une donnée météo.',
  tooLarge: 'Ce téléchargement est trop grand : réduisez les zones, les données ou la durée.',
  nothing: 'Aucune donnée choisie n’est couverte par les modèles du catalogue.',
  notStored: 'Cette météo n’a pas été téléchargée sur cet ordinateur.',
  notStoredTime: 'Cette heure n’est pas dans la météo téléchargée.',
  noCatalog: 'Aucune météo téléchargée : reconnectez-vous pour voir les modèles disponibles.',
  badGrid: 'Demande de grille météo incomplète.',
  badPoint: 'Demande de prévision incomplète.',
  damaged: 'La météo téléchargée est endommagée sur cet ordinateur : téléchargez-la à nouveau.',
};

const failure = (error, code) => ({ ok: false, error, code });

// A failure whose French text is for the user, as opposed to the browser's own errors.
class DownloadError extends Error {}

function isNumber(x) {
  return typeof x === 'number' && Number.isFinite(x);
}

// ---------------------------------------------------------------------------------------------
// The origin's blob store and the program's view of the network

function storePath(store, key) {
  return '/__store/' + store + '/' + key.split('/').map(encodeURIComponent).join('/');
}

async function storeGet(store, key) {
  const response = await fetch(storePath(store, key), { cache: 'no-store' });
  if (response.status === 404) return null;
  if (!response.ok) throw new DownloadError(texts.storage);
  return response;
}

async function storeJSON(store, key) {
  try {
    const response = await storeGet(store, key);
    return response ? await response.json() : null;
  } catch (e) {
    return null;
  }
}

async function storePut(store, key, body, kind) {
  let response;
  try {
    response = await fetch(storePath(store, key), {
      method: 'PUT',
      body,
      headers: { 'X-Store-Kind': kind, 'X-Store-Encoding': 'identity', 'Content-Type': kind === 'json' ? 'application/json' : 'application/octet-stream' },
    });
  } catch (e) {
    throw new DownloadError(texts.storage);
  }
  if (!response.ok) throw new DownloadError(texts.storage);
}

async function storeDelete(store, key) {
  try {
    await fetch(storePath(store, key), { method: 'DELETE' });
  } catch (e) {
    // a key left behind is removed by the next download or deletion
  }
}

async function storeKeys(store) {
  try {
    const response = await fetch('/__store/' + store, { cache: 'no-store' });
    const keys = response.ok ? await response.json() : [];
    return Array.isArray(keys) ? keys.filter((k) => typeof k === 'string') : [];
  } catch (e) {
    return [];
  }
}

// Runs `work` over `items`, `width` at a time, in order of start; the first failure ends it.
async function eachInTurn(items, width, work) {
  let next = 0;
  let failed = null;
  const lane = async () => {
    while (failed === null && next < items.length) {
      const item = items[next];
      next += 1;
      try {
        await work(item);
      } catch (e) {
        if (failed === null) failed = e;
      }
    }
  };
  await Promise.all(Array.from({ length: Math.min(width, items.length) }, lane));
  if (failed !== null) throw failed;
}

// The program's network state, asked each time (one question at a time however many ask).
let onlineAsked = null;
function isOnline() {
  if (!onlineAsked) {
    onlineAsked = fetch('/__native/online', { cache: 'no-store' })
      .then((r) => (r.ok ? r.json() : { online: true }))
      .then((state) => !(state && state.online === false), () => true)
      .finally(() => { onlineAsked = null; });
  }
  return onlineAsked;
}

// ---------------------------------------------------------------------------------------------
// Plans

function layerModels(catalog, layer) {
  if (layer === 'wind' || layer === 'gust') return Array.isArray(catalog.models) ? catalog.models : [];
  const marine = catalog.marineModels && catalog.marineModels[layer];
  return Array.isArray(marine) ? marine : [];
}

function catalogModelOf(catalog, layer, id) {
  return layerModels(catalog, layer).find((m) => m && m.id === id && Array.isArray(m.layers) && m.layers.includes(layer)) || null;
}

// "0,25°", "2,5 km": the spacing in degrees, a kilometre being 1/111 of a degree, as the router reads it.
function spacingOf(resolution) {
  const match = /([0-9]+(?:[.,][0-9]+)?)\s*(°|km)/.exec(typeof resolution === 'string' ? resolution : '');
  if (!match) return 0.25;
  const value = Number(match[1].replace(',', '.'));
  if (!(value > 0)) return 0.25;
  return match[2] === 'km' ? value / 111 : value;
}

function zoneBoundsOf(zone) {
  const b = zone && zone.bounds;
  if (!b || ![b.south, b.west, b.north, b.east].every(isNumber)) return null;
  if (b.south < -90 || b.north > 90 || b.south >= b.north || b.west < -180 || b.east > 180 || b.west >= b.east) return null;
  return { south: b.south, west: b.west, north: b.north, east: b.east };
}

// The settings as the program sends them, or the French reason they cannot be planned.
function readSettings(settings) {
  if (!settings || typeof settings !== 'object' || Array.isArray(settings)) return { error: texts.choices };
  const { zones, fields, hours, stepHours } = settings;
  if (!Array.isArray(zones) || !Array.isArray(fields)) return { error: texts.choices };
  if (zones.length > MAX_ZONES || fields.length > MAX_FIELDS) return { error: texts.tooLarge };
  if (!Number.isInteger(hours) || hours < 1 || hours > MAX_HOURS || !Number.isInteger(stepHours) || stepHours < 1 || stepHours > 24) {
    return { error: texts.choices };
  }
  const boxes = [];
  for (const zone of zones) {
    const bounds = zoneBoundsOf(zone);
    if (!bounds) return { error: texts.choices };
    boxes.push({ name: typeof zone.name === 'string' ? zone.name.slice(0, 60) : '', bounds });
  }
  const chosen = [];
  for (const field of fields) {
    if (!field || !LAYERS.includes(field.layer) || typeof field.model !== 'string' || field.model.length > 100) return { error: texts.choices };
    if (!chosen.some((f) => f.layer === field.layer && f.model === field.model)) chosen.push({ layer: field.layer, model: field.model });
  }
  if (boxes.length === 0 || chosen.length === 0) return { error: texts.empty };
  return { zones: boxes, fields: chosen, hours, stepHours };
}

// The grid of a zone for a model: the zone and the model's coverage in common, on nodes at the
// model's spacing (multiples of it, as the router places its own), coarser when too many.
function gridBoxOf(bounds, model) {
  let { south, west, north, east } = bounds;
  const c = model.coverage;
  if (c && [c.south, c.west, c.north, c.east].every(isNumber)) {
    south = Math.max(south, c.south);
    north = Math.min(north, c.north);
    west = Math.max(west, c.west);
    east = Math.min(east, c.east);
    if (!(south < north && west < east)) return null;
  }
  let spacing = Math.max(spacingOf(model.resolution), 0.01);
  for (;;) {
    const box = {
      south: Math.max(-90, Math.floor(south / spacing) * spacing),
      north: Math.min(90, Math.ceil(north / spacing) * spacing),
      west: Math.floor(west / spacing) * spacing,
      east: Math.ceil(east / spacing) * spacing,
    };
    box.rows = Math.round((box.north - box.south) / spacing) + 1;
    box.columns = Math.round((box.east - box.west) / spacing) + 1;
    if (box.rows * box.columns <= maxGridNodes) return box;
    spacing *= 1.25;
  }
}

// Every grid a download of these settings fetches, with the plan's warnings. Times: from the
// model's step at or before now, every `stepHours` up to the horizon or the model's end.
export function planOf(settings, catalog, nowMs) {
  const read = readSettings(settings);
  if (read.error) return { error: read.error };
  const items = [];
  const warnings = [];
  const stepMs = read.stepHours * HOUR_MS;
  for (const field of read.fields) {
    const model = catalogModelOf(catalog, field.layer, field.model);
    if (!model || !isNumber(model.startAt) || !isNumber(model.endAt)) {
      warnings.push('Le modèle « ' + field.model + ' » n’est plus au catalogue : ses données ne sont pas téléchargées.');
      continue;
    }
    const name = typeof model.name === 'string' ? model.name : model.id;
    const modelStep = Math.max(60000, (isNumber(model.stepSeconds) ? model.stepSeconds : 3600) * 1000);
    const first = Math.max(model.startAt, model.startAt + Math.floor((nowMs - model.startAt) / modelStep) * modelStep);
    const horizon = nowMs + read.hours * HOUR_MS;
    const last = Math.min(horizon, model.endAt);
    if (horizon > model.endAt) warnings.push('« ' + name + ' » s’arrête avant la fin de la durée choisie.');
    const times = [];
    for (let t = first; t <= last && times.length <= MAX_ITEMS; t += stepMs) times.push(t);
    for (const zone of read.zones) {
      const box = gridBoxOf(zone.bounds, model);
      if (!box) {
        warnings.push('« ' + name + ' » ne couvre pas la zone « ' + zone.name + ' ».');
        continue;
      }
      for (const time of times) {
        items.push({ layer: field.layer, model: field.model, time, ...box });
        if (items.length > MAX_ITEMS) return { error: texts.tooLarge };
      }
    }
  }
  // the fields of one model (its wind and its gusts) say the same of it: once
  const said = Array.from(new Set(warnings));
  if (items.length === 0) return { error: texts.nothing, warnings: said };
  return { items, warnings: said, zones: read.zones.length, fields: read.fields };
}

function gridBytes(item) {
  return 16 * item.rows * item.columns;
}

function estimatedBytes(plan) {
  return plan.items.reduce((sum, item) => sum + gridBytes(item) + INDEX_ENTRY_BYTES, 0) + MANIFEST_BYTES;
}

function gridURL(item) {
  const query = new URLSearchParams({
    model: item.model, layer: item.layer, time: String(item.time),
    south: String(item.south), west: String(item.west), north: String(item.north), east: String(item.east),
    rows: String(item.rows), columns: String(item.columns),
  });
  return GRID_PATH + '?' + query.toString();
}

// ---------------------------------------------------------------------------------------------
// The stored weather

// CRC-32 (IEEE 802.3, as zlib's): a cut or changed file is told from the one written.
const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n += 1) {
    let c = n;
    for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

export function crc32(bytes) {
  const data = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
  let c = 0xffffffff;
  for (let i = 0; i < data.length; i += 1) c = CRC_TABLE[(c ^ data[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// Whether stored bytes are those written: the length and CRC-32 kept for them (a grid of an
// older download, kept without a CRC, is checked on its length alone).
function intact(buffer, kept, length) {
  if (buffer.byteLength !== length) return false;
  return !Number.isInteger(kept.crc32) || crc32(buffer) === kept.crc32;
}

// A grid's values as stored: speeds then directions, little-endian float64 (null is NaN).
function encodeGrid(value) {
  const count = value.rows * value.columns;
  const buffer = new ArrayBuffer(16 * count);
  const view = new DataView(buffer);
  for (let i = 0; i < count; i += 1) {
    const s = value.speed[i];
    const d = value.direction[i];
    view.setFloat64(8 * i, isNumber(s) ? s : NaN, true);
    view.setFloat64(8 * (count + i), isNumber(d) ? d : NaN, true);
  }
  return buffer;
}

// A stored grid's values, or null when the bytes are not those the index kept for it.
function decodeGrid(buffer, item) {
  const count = item.rows * item.columns;
  if (!intact(buffer, item, 16 * count)) return null;
  const view = new DataView(buffer);
  const speed = new Float64Array(count);
  const direction = new Float64Array(count);
  for (let i = 0; i < count; i += 1) {
    speed[i] = view.getFloat64(8 * i, true);
    direction[i] = view.getFloat64(8 * (count + i), true);
  }
  return { speed, direction };
}

// The server's grid for an item, read whole; a grid of another shape is no grid.
function checkedGrid(value, item) {
  if (!value || typeof value !== 'object' || value.rows !== item.rows || value.columns !== item.columns) return null;
  const count = item.rows * item.columns;
  if (!Array.isArray(value.speed) || !Array.isArray(value.direction) || value.speed.length !== count || value.direction.length !== count) return null;
  for (let i = 0; i < count; i += 1) {
    const s = value.speed[i];
    const d = value.direction[i];
    if ((s !== null && !isNumber(s)) || (d !== null && !isNumber(d))) return null;
  }
  return value;
}

const state = {
  prefersOffline: false,
  prefsUnwritten: false, // the last switch could not be stored: it holds for this page only
  download: null,
  downloadSerial: 0,
  stored: null, // a promise of the stored weather in use, or of null
  grids: new Map(), // blob key -> decoded values, the most recently used last
  gridBytes: 0,
  damaged: new Set(), // blob keys of the stored grids found cut or changed
  deleting: null, // the deletion of the stored weather under way

  post: () => {},
};

// The preference as it stands in the store, read at each use: another page (the program's
// services) may have switched it since. A write that failed keeps this page's own value.
async function readPrefs() {
  if (state.prefsUnwritten) return;
  const prefs = await storeJSON('meta', PREFS_KEY);
  state.prefersOffline = !!(prefs && prefs.prefersOffline === true);
}

// The manifest as written: the download's record, and the CRC-32 of its text without the
// check itself, so that a byte changed in it is found as well as a cut.
function manifestText(manifest) {
  const { check, ...rest } = manifest;
  return JSON.stringify(rest);
}

function readManifest(buffer) {
  try {
    const manifest = JSON.parse(new TextDecoder().decode(buffer));
    if (!manifest || typeof manifest !== 'object' || typeof manifest.download !== 'string') return null;
    if (Number.isInteger(manifest.check) && crc32(new TextEncoder().encode(manifestText(manifest))) !== manifest.check) return null;
    return manifest;
  } catch (e) {
    return null;
  }
}

// The keys of stored weather files (under "w/") in `stores`, of `generation` when named, the
// running download's own left out.
async function weatherKeys(stores, generation) {
  const running = state.download ? 'w/' + state.download.gen + '/' : null;
  const prefix = generation ? 'w/' + generation + '/' : 'w/';
  const found = [];
  for (const store of stores) {
    for (const key of await storeKeys(store)) {
      if (key.startsWith(prefix) && !(running && key.startsWith(running))) found.push([store, key]);
    }
  }
  return found;
}

// The stored weather in use: the manifest and the index of its generation, or null when nothing
// is stored. A manifest or index missing, cut or changed leaves no grid to read: the whole
// download is damaged ("damaged" true), and `generation` names the files still its own when known.
function stored() {
  if (!state.stored) {
    const reading = (async () => {
      while (state.deleting) {
        try {
          await state.deleting;
        } catch (e) {
          // what the deletion left is read as it stands
        }
      }
      const response = await storeGet('meta', MANIFEST_KEY);
      const manifestBuffer = response ? await response.arrayBuffer() : null;
      const manifest = manifestBuffer ? readManifest(manifestBuffer) : null;
      const manifestBytes = manifestBuffer ? manifestBuffer.byteLength : 0;
      if (!manifest) {
        // no manifest, or one that does not read: weather files left are a download damaged
        if (!manifestBuffer && (await weatherKeys(['grids', 'blobs'], null)).length === 0) return null;
        return { manifest: null, items: [], manifestBytes, indexBytes: 0, damaged: true, generation: null };
      }
      let index = null;
      let indexBytes = 0;
      try {
        const found = await storeGet('grids', 'w/' + manifest.download + '/index');
        if (found) {
          const buffer = await found.arrayBuffer();
          indexBytes = buffer.byteLength;
          const kept = manifest.index && typeof manifest.index === 'object' ? manifest.index : null;
          if (!kept || intact(buffer, kept, Number.isInteger(kept.bytes) ? kept.bytes : buffer.byteLength)) {
            index = JSON.parse(new TextDecoder().decode(buffer));
          }
        }
      } catch (e) {
        index = null;
      }
      if (!index || !Array.isArray(index.items)) {
        return { manifest, items: [], manifestBytes, indexBytes, damaged: true, generation: manifest.download };
      }
      const items = index.items.filter((it) => it && typeof it.blob === 'string' && Number.isInteger(it.rows) && Number.isInteger(it.columns));
      return { manifest, items, manifestBytes, indexBytes, damaged: false, generation: manifest.download };
    })();
    // a store that did not answer is asked again next time, and read meanwhile as damaged
    state.stored = reading.catch(() => {
      if (state.stored === guarded) state.stored = null;
      return { manifest: null, items: [], manifestBytes: 0, indexBytes: 0, damaged: true, generation: null, unanswered: true };
    });
    const guarded = state.stored;
  }
  return state.stored;
}

function forgetStored() {
  state.stored = null;
  state.grids.clear();
  state.gridBytes = 0;
  state.damaged.clear();
}

// A grid found damaged: the reader says so, and the program hears of it once per grid.
function markDamaged(blob) {
  if (state.damaged.has(blob)) return;
  state.damaged.add(blob);
  state.post({ type: 'offlineDamaged', grids: state.damaged.size });
}

// A stored grid's values; null when it is missing, cut or changed (and told as damaged).
async function gridValues(item) {
  const kept = state.grids.get(item.blob);
  if (kept) {
    state.grids.delete(item.blob);
    state.grids.set(item.blob, kept);
    return kept;
  }
  if (state.damaged.has(item.blob)) return null;
  let values = null;
  try {
    const response = await storeGet('blobs', item.blob);
    if (response) values = decodeGrid(await response.arrayBuffer(), item);
  } catch (e) {
    // the store did not answer: nothing is known of the grid's bytes, it is not marked
    return null;
  }
  if (!values) {
    markDamaged(item.blob);
    return null;
  }
  state.grids.set(item.blob, values);
  state.gridBytes += 16 * values.speed.length;
  while (state.gridBytes > CACHE_BYTES && state.grids.size > 1) {
    const [oldest, dropped] = state.grids.entries().next().value;
    state.grids.delete(oldest);
    state.gridBytes -= 16 * dropped.speed.length;
  }
  return values;
}

async function offlineNow() {
  await readPrefs();
  return state.prefersOffline || !(await isOnline());
}

// ---------------------------------------------------------------------------------------------
// Reading the stored grids

const EPS = 1e-6;

// A node index from a fractional one: the node itself when it is one (to rounding).
function snap(x) {
  const r = Math.round(x);
  return Math.abs(x - r) < EPS ? r : x;
}

// What a stored grid says at a place: {speed, direction} or null outside it or without a value.
function sampleGrid(item, values, lat, lon) {
  let x = lon;
  if (x < item.west - EPS) x += 360;
  if (x > item.east + EPS) x -= 360;
  if (lat < item.south - EPS || lat > item.north + EPS || x < item.west - EPS || x > item.east + EPS) return null;
  const fr = item.rows > 1 ? snap(((item.north - lat) * (item.rows - 1)) / (item.north - item.south)) : 0;
  const fc = item.columns > 1 ? snap(((x - item.west) * (item.columns - 1)) / (item.east - item.west)) : 0;
  const r0 = Math.max(0, Math.min(item.rows - 1, Math.floor(fr)));
  const c0 = Math.max(0, Math.min(item.columns - 1, Math.floor(fc)));
  const r1 = Math.min(item.rows - 1, r0 + 1);
  const c1 = Math.min(item.columns - 1, c0 + 1);
  const ar = Math.max(0, Math.min(1, fr - r0));
  const ac = Math.max(0, Math.min(1, fc - c0));
  const at = (r, c) => r * item.columns + c;
  if (ar === 0 && ac === 0) {
    const s = values.speed[at(r0, c0)];
    const d = values.direction[at(r0, c0)];
    return Number.isNaN(s) || Number.isNaN(d) ? null : { speed: s, direction: d };
  }
  return blend([
    [values, at(r0, c0), (1 - ar) * (1 - ac)], [values, at(r0, c1), (1 - ar) * ac],
    [values, at(r1, c0), ar * (1 - ac)], [values, at(r1, c1), ar * ac],
  ]);
}

// Weighted values: the speeds weighted, the direction that of the weighted vectors.
function blend(parts) {
  let speed = 0;
  let u = 0;
  let v = 0;
  for (const [values, i, w] of parts) {
    if (w === 0) continue;
    const s = values.speed[i];
    const d = values.direction[i];
    if (Number.isNaN(s) || Number.isNaN(d)) return null;
    speed += w * s;
    u += w * s * Math.sin((d * Math.PI) / 180);
    v += w * s * Math.cos((d * Math.PI) / 180);
  }
  const r = (Math.atan2(u, v) * 180) / Math.PI;
  return { speed, direction: r < 0 ? r + 360 : r };
}

function blendTwo(a, b, w) {
  if (!a || !b) return null;
  if (w === 0) return a;
  if (w === 1) return b;
  const va = { speed: [a.speed], direction: [a.direction] };
  const vb = { speed: [b.speed], direction: [b.direction] };
  return blend([[va, 0, 1 - w], [vb, 0, w]]);
}

// The stored items of a model and layer, by time.
function storedSeries(items, layer, model, marineModel) {
  const byTime = new Map();
  for (const item of items) {
    if (item.layer !== layer) continue;
    if (MARINE.includes(layer) ? item.marineModel !== marineModel : item.model !== model) continue;
    if (!byTime.has(item.time)) byTime.set(item.time, []);
    byTime.get(item.time).push(item);
  }
  const times = Array.from(byTime.keys()).sort((a, b) => a - b);
  return { times, byTime };
}

// What the stored weather says at places and a time: a function of (lat, lon), or a failure text.
async function sampler(series, time) {
  const { times, byTime } = series;
  if (times.length === 0) return { error: texts.notStored };
  if (time < times[0] || time > times[times.length - 1]) return { error: texts.notStoredTime };
  let k = 0;
  while (k + 1 < times.length && times[k + 1] <= time) k += 1;
  const t0 = times[k];
  const t1 = times[Math.min(k + 1, times.length - 1)];
  const w = t1 > t0 ? (time - t0) / (t1 - t0) : 0;
  let damaged = false;
  const load = async (t) => {
    const grids = [];
    for (const item of byTime.get(t)) {
      const values = await gridValues(item);
      if (values) grids.push([item, values]);
      else damaged = true;
    }
    return grids;
  };
  const at = (grids, lat, lon) => {
    for (const [item, values] of grids) {
      const sample = sampleGrid(item, values, lat, lon);
      if (sample) return sample;
    }
    return null;
  };
  const g0 = await load(t0);
  const g1 = w > 0 ? await load(t1) : g0;
  // a grid that does not read is never taken for weather that is not stored
  if (damaged) return { error: texts.damaged, damaged: true };
  return { sample: (lat, lon) => (w > 0 ? blendTwo(at(g0, lat, lon), at(g1, lat, lon), w) : at(g0, lat, lon)) };
}

// What the navigation map draws while it navigates on the stored weather (offline, or
// preferring it): null while the live weather is in use; else the reader of the stored grids of
// the layer's model at `time` ({sample(lat, lon)}, the one the weather services answer from), or
// {error} with the French reason nothing is drawn.
export async function storedWeatherFor(layer, model, time) {
  if (!(await offlineNow())) return null;
  const kept = await stored();
  if (!kept) return { error: texts.notStored };
  if (kept.damaged) return { error: texts.damaged, damaged: true };
  if (!LAYERS.includes(layer) || typeof model !== 'string' || !isNumber(time)) return { error: texts.notStored };
  let series = storedSeries(kept.items, layer, model, null);
  if (MARINE.includes(layer)) {
    // a marine layer is drawn from the marine model named, or the one its model reads, or the first stored
    const identity = gridIdentity({ layer, model });
    const any = kept.items.find((it) => it.layer === layer);
    series = [model, identity && identity.marineModel, any ? any.marineModel : null]
      .map((marine) => storedSeries(kept.items, layer, model, marine))
      .find((candidate) => candidate.times.length > 0) || series;
  }
  return sampler(series, time);
}

async function storedGrid(args) {
  const { south, west, north, columns, rows, time } = args;
  let { east } = args;
  if (![south, west, north, east, time].every(isNumber)) return failure(texts.badGrid, 'BAD_REQUEST');
  if (!Number.isInteger(columns) || !Number.isInteger(rows) || columns < 1 || rows < 1) return failure('Taille de grille météo invalide.', 'BAD_REQUEST');
  if (columns * rows > maxGridNodes) return failure('Grille météo trop grande.', 'BAD_REQUEST');
  if (south < -90 || north > 90 || south > north) return failure('Zone de grille météo invalide.', 'BAD_REQUEST');
  const identity = gridIdentity(args);
  if (!identity) return failure('Modèle météo inconnu.', 'UNKNOWN_MODEL');
  const kept = await stored();
  if (!kept) return failure(texts.notStored, 'OFFLINE_MISSING');
  if (kept.damaged) return failure(texts.damaged, 'OFFLINE_DAMAGED');
  if (west > east) east += 360;
  const read = await sampler(storedSeries(kept.items, args.layer, identity.model, identity.marineModel), time);
  if (read.error) return failure(read.error, read.damaged ? 'OFFLINE_DAMAGED' : 'OFFLINE_MISSING');
  const speed = new Array(rows * columns);
  const direction = new Array(rows * columns);
  for (let r = 0, i = 0; r < rows; r += 1) {
    const lat = north - (r * (north - south)) / Math.max(rows - 1, 1);
    for (let c = 0; c < columns; c += 1, i += 1) {
      const lon = west + (c * (east - west)) / Math.max(columns - 1, 1);
      const lonW = ((((lon + 180) % 360) + 360) % 360) - 180;
      const sample = read.sample(lat, lonW);
      speed[i] = sample ? sample.speed : null;
      direction[i] = sample ? sample.direction : null;
    }
  }
  const value = {
    model: args.model, time, bounds: { south, west, north, east }, columns, rows,
    units: weatherLayerUnits[args.layer], speed, direction, offline: true,
  };
  if (identity.marineModel) value.marineModel = identity.marineModel;
  return { ok: true, value };
}

async function storedPoint(args) {
  if (!args || !isNumber(args.lat) || !isNumber(args.lon) || Math.abs(args.lat) > 90) return failure(texts.badPoint, 'BAD_REQUEST');
  const wind = gridIdentity({ ...args, layer: 'wind' });
  if (!wind) return failure('Modèle météo inconnu.', 'UNKNOWN_MODEL');
  const kept = await stored();
  if (!kept) return failure(texts.notStored, 'OFFLINE_MISSING');
  if (kept.damaged) return failure(texts.damaged, 'OFFLINE_DAMAGED');
  const windSeries = storedSeries(kept.items, 'wind', args.model, null);
  if (windSeries.times.length === 0) return failure(texts.notStored, 'OFFLINE_MISSING');
  const marineOf = (layer) => {
    const wanted = gridIdentity({ ...args, layer });
    const named = storedSeries(kept.items, layer, args.model, wanted && wanted.marineModel);
    if (named.times.length > 0 || (args.marineModel !== undefined && args.marineModel !== null)) return named;
    // without a named marine model, the first one stored
    const any = kept.items.find((it) => it.layer === layer);
    return storedSeries(kept.items, layer, args.model, any ? any.marineModel : null);
  };
  const layers = {
    windSpeed: ['wind', windSeries, 'speed'], windDirection: ['wind', windSeries, 'direction'],
    windGusts: ['gust', storedSeries(kept.items, 'gust', args.model, null), 'speed'],
    waveHeight: ['waves', marineOf('waves'), 'speed'], swell: ['swell', marineOf('swell'), 'speed'],
    currentSpeed: ['current', marineOf('current'), 'speed'],
  };
  const lonW = ((((args.lon + 180) % 360) + 360) % 360) - 180;
  const series = { time: windSeries.times.slice() };
  for (const name of Object.keys(layers)) series[name] = [];
  for (const time of windSeries.times) {
    for (const [name, [, layerSeries, part]] of Object.entries(layers)) {
      const read = await sampler(layerSeries, time);
      if (read.damaged) return failure(texts.damaged, 'OFFLINE_DAMAGED');
      const sample = read.sample ? read.sample(args.lat, lonW) : null;
      series[name].push(sample ? sample[part] : null);
    }
  }
  const waves = kept.items.find((it) => it.layer === 'waves');
  return {
    ok: true,
    value: {
      snapshot: kept.manifest.snapshot, model: args.model,
      marineModel: (waves && waves.marineModel) || (typeof args.marineModel === 'string' ? args.marineModel : null),
      ...series, offline: true,
    },
  };
}

// The catalogue of what is stored: each stored model over the times it has, with their step.
function storedCatalog(kept) {
  const catalog = kept.manifest.catalog && typeof kept.manifest.catalog === 'object' ? kept.manifest.catalog : {};
  const spans = new Map();
  for (const item of kept.items) {
    const id = MARINE.includes(item.layer) ? item.marineModel || item.model : item.model;
    const key = item.layer + '|' + id;
    const span = spans.get(key) || { times: new Set() };
    span.times.add(item.time);
    spans.set(key, span);
  }
  const offlineModel = (layer, model) => {
    const span = spans.get(layer + '|' + model.id);
    if (!span) return null;
    const times = Array.from(span.times).sort((a, b) => a - b);
    let step = Infinity;
    for (let i = 1; i < times.length; i += 1) step = Math.min(step, times[i] - times[i - 1]);
    const copy = { ...model, startAt: times[0], endAt: times[times.length - 1], offline: true };
    if (Number.isFinite(step)) copy.stepSeconds = step / 1000;
    return copy;
  };
  const listOf = (layers, models) => {
    const out = [];
    for (const model of Array.isArray(models) ? models : []) {
      if (!model || typeof model.id !== 'string') continue;
      for (const layer of layers) {
        const copy = offlineModel(layer, model);
        if (copy) {
          out.push(copy);
          break;
        }
      }
    }
    return out;
  };
  const marine = {};
  for (const layer of MARINE) marine[layer] = listOf([layer], catalog.marineModels && catalog.marineModels[layer]);
  return { snapshot: kept.manifest.snapshot, models: listOf(['wind', 'gust'], catalog.models), marineModels: marine };
}

// ---------------------------------------------------------------------------------------------
// Downloads

function newGeneration() {
  return Date.now().toString(36) + '-' + Math.random().toString(36).slice(2, 10);
}

// Grids and indexes of no generation in use (a download cut short, a page reloaded mid-way).
async function removeOtherGenerations(keep) {
  const prefix = keep ? 'w/' + keep + '/' : null;
  for (const store of ['blobs', 'grids']) {
    const keys = (await storeKeys(store)).filter((k) => k.startsWith('w/') && (!prefix || !k.startsWith(prefix)));
    await eachInTurn(keys, 8, (k) => storeDelete(store, k));
  }
}

async function fetchGrid(download, item) {
  const controller = new AbortController();
  download.controllers.add(controller);
  const timer = setTimeout(() => controller.abort(), FETCH_LIMIT_MS);
  try {
    const response = await fetch(gridURL(item), { cache: 'no-store', signal: controller.signal, credentials: 'same-origin' });
    const text = await response.text();
    if (!response.ok) {
      let message = null;
      try {
        const body = JSON.parse(text);
        message = body && typeof body.error === 'string' ? body.error : null;
      } catch (e) {
        message = null;
      }
      throw new DownloadError(message || texts.lost);
    }
    let value = null;
    try {
      value = checkedGrid(JSON.parse(text), item);
    } catch (e) {
      value = null;
    }
    if (!value) throw new DownloadError(texts.lost);
    return value;
  } catch (e) {
    if (download.cancelled) throw download.cancelled;
    throw e instanceof DownloadError ? e : new DownloadError(texts.lost);
  } finally {
    clearTimeout(timer);
    download.controllers.delete(controller);
  }
}

async function runDownload(download, plan, settings, catalog) {
  const post = (message) => state.post({ downloadId: download.id, ...message });
  const total = plan.items.length;
  let done = 0;
  let bytes = 0;
  const entries = new Array(total);
  try {
    const before = await storeJSON('meta', MANIFEST_KEY);
    await removeOtherGenerations(before && typeof before.download === 'string' ? before.download : null);
    if (download.cancelled) throw download.cancelled;
    post({ type: 'offlineProgress', done, total, bytes });
    await eachInTurn(plan.items.map((item, n) => [item, n]), IN_FLIGHT, async ([item, n]) => {
      if (download.cancelled) throw download.cancelled;
      const value = await fetchGrid(download, item);
      if (download.cancelled) throw download.cancelled;
      const blob = 'w/' + download.gen + '/' + n;
      const body = encodeGrid(value);
      await storePut('blobs', blob, body, 'grid');
      entries[n] = {
        blob, layer: item.layer, model: item.model, marineModel: typeof value.marineModel === 'string' ? value.marineModel : null,
        time: item.time, south: item.south, west: item.west, north: item.north, east: item.east, rows: item.rows, columns: item.columns,
        bytes: body.byteLength, crc32: crc32(body),
      };
      done += 1;
      bytes += body.byteLength;
      if (!download.cancelled) post({ type: 'offlineProgress', done, total, bytes });
    });
    if (download.cancelled) throw download.cancelled;
    const index = new TextEncoder().encode(JSON.stringify({ version: 1, download: download.gen, items: entries }));
    await storePut('grids', 'w/' + download.gen + '/index', index, 'json');
    bytes += index.byteLength;
    const tileModels = new Map();
    for (const entry of entries) {
      const id = MARINE.includes(entry.layer) ? entry.marineModel || entry.model : entry.model;
      const span = tileModels.get(id) || { id, startTime: Infinity, endTime: -Infinity };
      span.startTime = Math.min(span.startTime, entry.time / 1000);
      span.endTime = Math.max(span.endTime, entry.time / 1000);
      tileModels.set(id, span);
    }
    const manifest = {
      snapshot: typeof catalog.snapshot === 'string' ? catalog.snapshot : '',
      downloadedAt: Date.now(),
      settings,
      catalog,
      tileCatalog: { models: Array.from(tileModels.values()) },
      bytes: 0,
      warnings: plan.warnings,
      download: download.gen,
      index: { bytes: index.byteLength, crc32: crc32(index) },
      stepHours: settings.stepHours,
    };
    // the bytes stored, the manifest's own among them, and its check over the rest
    for (let round = 0; round < 4; round += 1) {
      manifest.bytes = bytes + JSON.stringify(manifest).length;
      manifest.check = crc32(new TextEncoder().encode(manifestText(manifest)));
    }
    if (download.cancelled) throw download.cancelled;
    const text = JSON.stringify(manifest);
    await storePut('meta', MANIFEST_KEY, text, 'json');
    bytes += text.length;
    forgetStored();
    await removeOtherGenerations(download.gen);
    state.download = null;
    post({ type: 'offlineDone', ok: true, bytes, done, total });
  } catch (e) {
    // the weather in use stays: only this download's own grids go
    const written = entries.filter(Boolean).map((entry) => entry.blob);
    await eachInTurn(written, 8, (k) => storeDelete('blobs', k));
    await storeDelete('grids', 'w/' + download.gen + '/index');
    if (state.download === download) state.download = null;
    if (download.cancelled) post({ type: 'offlineDone', ok: false, cancelled: true, bytes, done, total });
    else post({ type: 'offlineDone', ok: false, error: e instanceof DownloadError ? e.message : texts.lost, bytes, done, total });
  } finally {
    if (download.ended) download.ended();
  }
}

function cancelRunning() {
  const download = state.download;
  if (!download) return Promise.resolve();
  if (!download.cancelled) download.cancelled = new DownloadError('cancelled');
  for (const controller of download.controllers) controller.abort();
  return download.finished;
}

// While the weather is deleted, what is stored is read once it is all gone: files left
// without their manifest are never taken for a download damaged.
async function deleteStored() {
  const deleting = (async () => {
    await cancelRunning();
    forgetStored();
    await storeDelete('meta', MANIFEST_KEY);
    await removeOtherGenerations(null);
  })();
  state.deleting = deleting;
  try {
    await deleting;
  } finally {
    if (state.deleting === deleting) state.deleting = null;
    forgetStored();
  }
}

// Every stored grid read against its length and CRC-32: how many are damaged, and the bytes
// the stored weather really holds (each file as it stands, the index and the manifest).
async function checkStored() {
  const asked = stored();
  const kept = await asked;
  if (!kept) return { ok: true, value: { stored: false } };
  if (kept.unanswered) return failure(texts.storage, 'STORAGE');
  let damaged = kept.damaged ? 1 : 0;
  let bytes = kept.manifestBytes + kept.indexBytes;
  if (kept.damaged) {
    // no index to read the grids by: each file still there counted as it stands
    const files = await weatherKeys(kept.generation ? ['blobs'] : ['grids', 'blobs'], kept.generation);
    await eachInTurn(files, IN_FLIGHT, async ([store, key]) => {
      try {
        const response = await storeGet(store, key);
        const buffer = response ? await response.arrayBuffer() : null;
        // added once read: "bytes += await …" would add to what it held before the wait
        if (buffer) bytes += buffer.byteLength;
      } catch (e) {
        // the store did not answer: nothing is known of this file
      }
    });
  }
  await eachInTurn(kept.items, IN_FLIGHT, async (item) => {
    let buffer = null;
    try {
      const response = await storeGet('blobs', item.blob);
      buffer = response ? await response.arrayBuffer() : null;
    } catch (e) {
      return; // the store did not answer: nothing is known of this grid
    }
    if (buffer) bytes += buffer.byteLength;
    if (!buffer || !intact(buffer, item, 16 * item.rows * item.columns)) {
      damaged += 1;
      markDamaged(item.blob);
    }
  });
  // weather deleted or downloaded meanwhile: what this read found is no longer what is stored
  if (state.stored !== asked || state.deleting) return checkStored();
  return { ok: true, value: { stored: true, grids: kept.items.length, damaged, bytes } };
}

// ---------------------------------------------------------------------------------------------
// The page's commands

export function offlineCommands(post) {
  state.post = post;
  return {
    async offlineState() {
      await readPrefs();
      const kept = await stored();
      return { ok: true, value: { prefersOffline: state.prefersOffline, downloading: state.download !== null, stored: kept !== null } };
    },
    offlinePlan(args) {
      const catalog = weatherCatalog({}).value.catalog;
      const plan = planOf(args && args.settings, catalog, Date.now());
      if (plan.error) return failure(plan.error, 'BAD_REQUEST');
      return { ok: true, value: { estimatedBytes: estimatedBytes(plan), items: plan.items.length, warnings: plan.warnings } };
    },
    // Starts at once and answers; the end comes as "offlineDone".
    offlineDownload(args) {
      if (state.download) return { ok: false, error: texts.running };
      const settings = args && args.settings;
      const catalog = weatherCatalog({}).value.catalog;
      const plan = planOf(settings, catalog, Date.now());
      if (plan.error) return { ok: false, error: plan.error };
      state.downloadSerial += 1;
      const id = args && (typeof args.downloadId === 'string' || isNumber(args.downloadId)) ? String(args.downloadId) : String(state.downloadSerial);
      const download = { id, gen: newGeneration(), cancelled: null, controllers: new Set() };
      download.finished = new Promise((resolve) => { download.ended = resolve; });
      state.download = download;
      runDownload(download, plan, settings, catalog);
      return { ok: true, downloadId: id, items: plan.items.length };
    },
    async offlinePrefer(args) {
      state.prefersOffline = !!(args && args.value === true);
      try {
        await storePut('meta', PREFS_KEY, JSON.stringify({ prefersOffline: state.prefersOffline }), 'json');
        state.prefsUnwritten = false;
      } catch (e) {
        state.prefsUnwritten = true; // kept for this page's life
      }
      // the maps draw from the stored weather or the live one as the preference now says
      state.post({ type: 'offlineSource' });
      return true;
    },
    offlineCancel() {
      cancelRunning();
      return true;
    },
    offlineCheck() {
      return checkStored();
    },
    async offlineDelete() {
      await deleteStored();
      return { ok: true, value: null };
    },
    // At sign-out: the running download ends and the stored weather and preference go.
    async offlineForget() {
      await deleteStored();
      state.prefersOffline = false;
      state.prefsUnwritten = false;
      await storeDelete('meta', PREFS_KEY);
      state.post({ type: 'offlineSource' });
      return true;
    },
    async weatherCatalog(args) {
      if (args && args.offlineFallback === true && (await offlineNow())) {
        const kept = await stored();
        if (!kept) return failure(texts.noCatalog, 'OFFLINE_MISSING');
        if (!kept.manifest) return failure(texts.damaged, 'OFFLINE_DAMAGED');
        return { ok: true, value: { catalog: storedCatalog(kept), servingOffline: true } };
      }
      if (!(await isOnline())) return failure('Catalogue météo indisponible.', 'OFFLINE');
      return weatherCatalog(args);
    },
    async weatherGrid(args) {
      if (await offlineNow()) return storedGrid(args || {});
      return weatherGrid(args);
    },
    async weatherPoint(args) {
      if (await offlineNow()) return storedPoint(args || {});
      return weatherPoint(args);
    },
  };
}
