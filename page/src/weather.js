// The page's own weather: a synthetic but physically plausible forecast made of moving lows over
// a zonal background with the Azores high. Pressure is a smooth function of place and time; the
// wind is the geostrophic wind of that pressure, turned toward low pressure and slowed by surface
// friction, so it circulates anticlockwise around lows in the northern hemisphere and grows toward
// them. Two wind models read the same weather with slightly different lows; a wave model and a
// tidal current model follow. Everything is a pure function of the request and of the page clock
// (model run times), so every answer can be made again.

const HOUR_MS = 3600000;
const DAY_MS = 24 * HOUR_MS;
const KN_PER_MS = 1.943844;
const EARTH_RADIUS_M = 6371000;
const M_PER_DEGREE = (Math.PI * EARTH_RADIUS_M) / 180;
const OMEGA = 7.2921e-5;
const AIR_DENSITY = 1.225;
// Below this latitude the Coriolis parameter is held at its value there: the geostrophic balance
// no longer holds near the equator, and the trade winds stay moderate.
const CORIOLIS_FLOOR = 2 * OMEGA * Math.sin((12 * Math.PI) / 180);
// M2, the main tide of the Breton coast
const TIDE_PERIOD_MS = 12.4206 * HOUR_MS;

// A low is born every three days west of the Azores and lives six days, crossing toward the
// North Sea; two lows are alive at any time. The tracks take turns, the third one passing just
// north of Brittany.
const LOW_EPOCH_MS = Date.UTC(2026, 0, 1);
const LOW_PERIOD_MS = 3 * DAY_MS;
const LOW_LIFE_MS = 6 * DAY_MS;
const LOW_TRACKS = [
  { lat0: 45, lat1: 58, depthHpa: 20 },
  { lat0: 47, lat1: 61, depthHpa: 16 },
  { lat0: 41, lat1: 53, depthHpa: 27 },
  { lat0: 44, lat1: 57, depthHpa: 22 },
];
const LOW_WEST = -36;
const LOW_EAST = 10;

// What sets the two wind models apart: where and when they put the lows, how deep, and how much
// friction they give the sea surface.
const VARIANTS = {
  global: { dLat: 0, dLon: 0, dTimeMs: 0, depth: 1, turnDeg: 22, reduce: 0.7 },
  regional: { dLat: 0.35, dLon: -0.5, dTimeMs: -1.5 * HOUR_MS, depth: 1.06, turnDeg: 18, reduce: 0.72 },
  // the routing models: each places the same lows a little apart
  ecmwf: { dLat: 0.1, dLon: 0.2, dTimeMs: 0.5 * HOUR_MS, depth: 1.02, turnDeg: 21, reduce: 0.7 },
  ecmwfHres: { dLat: 0.15, dLon: 0.1, dTimeMs: 0.25 * HOUR_MS, depth: 1.03, turnDeg: 20, reduce: 0.71 },
  aifs: { dLat: -0.2, dLon: 0.4, dTimeMs: 1 * HOUR_MS, depth: 0.96, turnDeg: 23, reduce: 0.69 },
  gfs: { dLat: -0.3, dLon: -0.3, dTimeMs: -1 * HOUR_MS, depth: 1.08, turnDeg: 24, reduce: 0.72 },
  icon: { dLat: 0.25, dLon: -0.2, dTimeMs: -0.5 * HOUR_MS, depth: 1.04, turnDeg: 19, reduce: 0.7 },
  arpege: { dLat: 0.3, dLon: -0.4, dTimeMs: -1 * HOUR_MS, depth: 1.05, turnDeg: 19, reduce: 0.71 },
  arome: { dLat: 0.4, dLon: -0.6, dTimeMs: -2 * HOUR_MS, depth: 1.07, turnDeg: 17, reduce: 0.73 },
  gem: { dLat: -0.15, dLon: 0.5, dTimeMs: 1.5 * HOUR_MS, depth: 0.98, turnDeg: 22, reduce: 0.68 },
};

const GLOBAL_ID = 'plk-synth-global';
const REGIONAL_ID = 'plk-synth-atlantique';
const WAVES_ID = 'plk-synth-vagues';
const CURRENT_ID = 'plk-synth-courants';
const ATTRIBUTION = 'PelorinLink · modèle synthétique';
const LICENCE = 'Données fictives de démonstration, pas pour la navigation';

const MODELS = {
  [GLOBAL_ID]: {
    name: 'Synthétique global', resolution: '0,25°', variant: 'global', layers: ['wind', 'gust'],
    cycleMs: 6 * HOUR_MS, delayMs: 4 * HOUR_MS, rangeMs: 5 * DAY_MS, stepSeconds: 10800,
  },
  [REGIONAL_ID]: {
    name: 'Synthétique Atlantique', resolution: '2,5 km', variant: 'regional', layers: ['wind', 'gust'],
    cycleMs: 3 * HOUR_MS, delayMs: 2 * HOUR_MS, rangeMs: 2 * DAY_MS, stepSeconds: 3600,
    coverage: { south: 40, west: -20, north: 56, east: 10 },
  },
  [WAVES_ID]: {
    name: 'Vagues synthétiques', resolution: '0,5°', variant: 'global', layers: ['waves', 'swell'], marine: true,
    cycleMs: 6 * HOUR_MS, delayMs: 5 * HOUR_MS, rangeMs: 5 * DAY_MS, stepSeconds: 10800,
  },
  [CURRENT_ID]: {
    name: 'Courants synthétiques', resolution: '1 km', variant: 'regional', layers: ['current'], marine: true,
    cycleMs: 12 * HOUR_MS, delayMs: 3 * HOUR_MS, rangeMs: 3 * DAY_MS, stepSeconds: 3600,
    coverage: { south: 43, west: -10, north: 51, east: 0 },
  },
};

// The models of the routing catalogue, listed after the page's own: the map layer of each
// selectable routing model, and the wave and current models a routing may ask for. Run cycle,
// horizon, time step and coverage follow what the catalogue says of each.
const EUROPE = { south: 20, west: -32, north: 72, east: 42 };
const FRANCE = { south: 37.5, west: -12, north: 55.4, east: 16 };
const ROUTING_MODELS = {
  ecmwf_ifs025: {
    name: 'ECMWF IFS 0,25°', resolution: '0,25°', variant: 'ecmwf', layers: ['wind', 'gust'],
    cycleMs: 6 * HOUR_MS, delayMs: 7 * HOUR_MS, rangeMs: 15 * DAY_MS, stepSeconds: 10800,
  },
  ecmwf_ifs: {
    name: 'ECMWF IFS 9 km', resolution: '0,1°', variant: 'ecmwfHres', layers: ['wind', 'gust'],
    cycleMs: 6 * HOUR_MS, delayMs: 7 * HOUR_MS, rangeMs: 15 * DAY_MS, stepSeconds: 3600,
  },
  ecmwf_aifs025_single: {
    name: 'ECMWF AIFS', resolution: '0,25°', variant: 'aifs', layers: ['wind', 'gust'],
    cycleMs: 6 * HOUR_MS, delayMs: 6 * HOUR_MS, rangeMs: 15 * DAY_MS, stepSeconds: 21600,
  },
  ncep_gfs_global: {
    name: 'NOAA GFS', resolution: '0,125°', variant: 'gfs', layers: ['wind', 'gust'],
    cycleMs: 6 * HOUR_MS, delayMs: 5 * HOUR_MS, rangeMs: 16 * DAY_MS, stepSeconds: 10800,
  },
  dwd_icon: {
    name: 'DWD ICON', resolution: '0,125°', variant: 'icon', layers: ['wind', 'gust'],
    cycleMs: 6 * HOUR_MS, delayMs: 4 * HOUR_MS, rangeMs: 8 * DAY_MS, stepSeconds: 10800,
  },
  meteofrance_arpege_europe: {
    name: 'Météo-France ARPEGE', resolution: '0,1°', variant: 'arpege', layers: ['wind', 'gust'],
    cycleMs: 6 * HOUR_MS, delayMs: 4 * HOUR_MS, rangeMs: 4 * DAY_MS, stepSeconds: 3600, coverage: EUROPE,
  },
  meteofrance_arome_france_hd: {
    name: 'Météo-France AROME HD', resolution: '0,0135°', variant: 'arome', layers: ['wind', 'gust'],
    cycleMs: 3 * HOUR_MS, delayMs: 2 * HOUR_MS, rangeMs: 2 * DAY_MS, stepSeconds: 3600, coverage: FRANCE,
  },
  cmc_gem_gdps: {
    name: 'Environment Canada GEM', resolution: '0,15°', variant: 'gem', layers: ['wind', 'gust'],
    cycleMs: 12 * HOUR_MS, delayMs: 5 * HOUR_MS, rangeMs: 10 * DAY_MS, stepSeconds: 10800,
  },
  meteofrance_wave: {
    name: 'MFWAM · Météo-France', resolution: '0,08°', variant: 'arpege', layers: ['waves', 'swell'], marine: true,
    cycleMs: 12 * HOUR_MS, delayMs: 6 * HOUR_MS, rangeMs: 10 * DAY_MS, stepSeconds: 10800,
  },
  ecmwf_wam025: {
    name: 'ECMWF WAM 0.25°', resolution: '0,25°', variant: 'ecmwf', layers: ['waves', 'swell'], marine: true,
    cycleMs: 6 * HOUR_MS, delayMs: 7 * HOUR_MS, rangeMs: 15 * DAY_MS, stepSeconds: 10800,
  },
  ncep_gfswave025: {
    name: 'GFS Wave 0.25°', resolution: '0,25°', variant: 'gfs', layers: ['waves', 'swell'], marine: true,
    cycleMs: 6 * HOUR_MS, delayMs: 5 * HOUR_MS, rangeMs: 16 * DAY_MS, stepSeconds: 10800,
  },
  meteofrance_currents: {
    name: 'SMOC · Météo-France', resolution: '0,08°', variant: 'arpege', layers: ['current'], marine: true,
    cycleMs: 24 * HOUR_MS, delayMs: 12 * HOUR_MS, rangeMs: 10 * DAY_MS, stepSeconds: 3600,
  },
  best_match: {
    name: 'Automatique · Open-Meteo', resolution: '0,1°', variant: 'global', layers: ['current'], marine: true,
    cycleMs: 6 * HOUR_MS, delayMs: 5 * HOUR_MS, rangeMs: 7 * DAY_MS, stepSeconds: 3600,
  },
};
Object.assign(MODELS, ROUTING_MODELS);
const ROUTING_IDS = Object.keys(ROUTING_MODELS);

const LAYER_UNITS = { wind: 'kn', gust: 'kn', waves: 'm', swell: 'm', current: 'kn' };
const MAX_GRID_NODES = 40000;

function toRad(d) {
  return (d * Math.PI) / 180;
}

function toDeg(r) {
  return (r * 180) / Math.PI;
}

// into [0, 360): a tiny negative remainder would round up to 360
function fold360(d) {
  const r = d % 360;
  const folded = r < 0 ? r + 360 : r;
  return folded >= 360 ? 0 : folded;
}

function wrapLon(lon) {
  return fold360(lon + 180) - 180;
}

function isNumber(x) {
  return typeof x === 'number' && Number.isFinite(x);
}

function distanceM(lat1, lon1, lat2, lon2) {
  const dLat = toRad(lat2 - lat1);
  const dLon = toRad(lon2 - lon1);
  const a = Math.sin(dLat / 2) ** 2 + Math.cos(toRad(lat1)) * Math.cos(toRad(lat2)) * Math.sin(dLon / 2) ** 2;
  return 2 * EARTH_RADIUS_M * Math.atan2(Math.sqrt(a), Math.sqrt(Math.max(0, 1 - a)));
}

// Bearing from the first point to the second, degrees clockwise from north.
function bearingDeg(lat1, lon1, lat2, lon2) {
  const p1 = toRad(lat1);
  const p2 = toRad(lat2);
  const dl = toRad(lon2 - lon1);
  return fold360(toDeg(Math.atan2(Math.sin(dl) * Math.cos(p2), Math.cos(p1) * Math.sin(p2) - Math.sin(p1) * Math.cos(p2) * Math.cos(dl))));
}

// The lows alive at `timeMs` as the variant sees them: centre, depth (hPa) and radius (m).
export function lowsAt(timeMs, variantName = 'global') {
  const v = VARIANTS[variantName] || VARIANTS.global;
  const t = timeMs + v.dTimeMs;
  const last = Math.floor((t - LOW_EPOCH_MS) / LOW_PERIOD_MS);
  const lows = [];
  for (let k = last; k > last - Math.ceil(LOW_LIFE_MS / LOW_PERIOD_MS) - 1; k -= 1) {
    const age = (t - (LOW_EPOCH_MS + k * LOW_PERIOD_MS)) / LOW_LIFE_MS;
    if (age <= 0 || age >= 1) continue;
    const track = LOW_TRACKS[((k % LOW_TRACKS.length) + LOW_TRACKS.length) % LOW_TRACKS.length];
    lows.push({
      lat: track.lat0 + (track.lat1 - track.lat0) * age + 1.5 * Math.sin(Math.PI * age) + v.dLat,
      lon: LOW_WEST + (LOW_EAST - LOW_WEST) * age + v.dLon,
      depthHpa: track.depthHpa * v.depth * Math.sin(Math.PI * age) ** 1.5,
      radiusM: 500000 + 300000 * age,
    });
  }
  return lows;
}

// Sea-level pressure in hPa: subtropical highs near 30°, lows near the equator and 60°, the
// Azores high, and the lows.
function pressureHpa(lat, lon, lows) {
  const a = Math.abs(lat);
  let p = a <= 60 ? 1010 + 10 * Math.sin((Math.PI * a) / 60) ** 2 : 1010 + 4 * Math.sin((Math.PI * (a - 60)) / 60) ** 2;
  const toAzores = distanceM(lat, lon, 37, -28);
  p += 8 * Math.exp(-((toAzores / 1500000) ** 2));
  for (const low of lows) {
    const r = distanceM(lat, lon, low.lat, low.lon);
    p -= low.depthHpa * Math.exp(-((r / low.radiusM) ** 2));
  }
  return p;
}

// The surface wind at a place: {u, v} in m/s toward east and north.
function windVector(lat, lon, lows, variant) {
  const h = 0.05;
  const la = Math.max(-89.9, Math.min(89.9, lat));
  const cosLat = Math.max(Math.cos(toRad(la)), 0.02);
  const dpdx = ((pressureHpa(la, lon + h / cosLat, lows) - pressureHpa(la, lon - h / cosLat, lows)) * 100) / (2 * h * M_PER_DEGREE);
  const dpdy = ((pressureHpa(la + h, lon, lows) - pressureHpa(la - h, lon, lows)) * 100) / (2 * h * M_PER_DEGREE);
  const f = 2 * OMEGA * Math.sin(toRad(la));
  const hemisphere = la >= 0 ? 1 : -1;
  const fUsed = hemisphere * Math.max(Math.abs(f), CORIOLIS_FLOOR);
  const ug = -dpdy / (AIR_DENSITY * fUsed);
  const vg = dpdx / (AIR_DENSITY * fUsed);
  // friction turns the wind across the isobars toward the low: to the left in the north
  const turn = toRad(variant.turnDeg) * hemisphere;
  return {
    u: variant.reduce * (ug * Math.cos(turn) - vg * Math.sin(turn)),
    v: variant.reduce * (ug * Math.sin(turn) + vg * Math.cos(turn)),
  };
}

// The direction a vector blows toward and its speed, from {u, v}.
function polar(u, v) {
  return { speed: Math.hypot(u, v), toward: fold360(toDeg(Math.atan2(u, v))) };
}

function gustOf(windKn) {
  return windKn * 1.3 + 3 * (1 - Math.exp(-windKn / 10));
}

// Everything the models say at one place and time; speeds in knots, heights in metres, wind
// and wave directions where they come from, the current's where it goes.
export function weatherAt(lat, lon, timeMs, variantName = 'global') {
  const variant = VARIANTS[variantName] || VARIANTS.global;
  const lonW = wrapLon(lon);
  const lows = lowsAt(timeMs, variantName);
  const wind = windVector(lat, lonW, lows, variant);
  const w = polar(wind.u, wind.v);
  const windKn = w.speed * KN_PER_MS;
  const windFrom = fold360(w.toward + 180);

  // swell runs out from the lows; the Atlantic always has some from the west
  let swellM = 0.6;
  let swellFrom = 285;
  let strongest = 0;
  for (const low of lows) {
    const r = distanceM(lat, lonW, low.lat, low.lon);
    const height = (low.depthHpa / 7) * Math.exp(-r / 1800000);
    swellM += height;
    if (height > strongest) {
      strongest = height;
      swellFrom = bearingDeg(lat, lonW, low.lat, low.lon);
    }
  }
  const windSeaM = Math.min(0.0214 * w.speed ** 2 * 0.8, 12);
  const wavesM = Math.hypot(windSeaM, swellM);

  // the flood runs north-east along the coast, the ebb south-west, strongest off Ushant and the
  // Raz de Sein; the wind adds a drift of 3 %
  const amplitude = 0.3 + 1.7 * Math.exp(-(((lat - 48.2) / 1.0) ** 2) - (((lonW + 5.0) / 1.5) ** 2));
  const tide = amplitude * Math.cos((2 * Math.PI * timeMs) / TIDE_PERIOD_MS - toRad(lonW * 6));
  const axis = toRad(40);
  const cu = tide * Math.sin(axis) + 0.03 * wind.u * KN_PER_MS;
  const cv = tide * Math.cos(axis) + 0.03 * wind.v * KN_PER_MS;
  const c = polar(cu, cv);

  return {
    windKn, windFrom, gustKn: gustOf(windKn),
    wavesM, wavesFrom: windSeaM > swellM ? windFrom : swellFrom,
    swellM, swellFrom,
    currentKn: c.speed, currentToward: c.toward,
    pressureHpa: pressureHpa(lat, lonW, lows),
  };
}

function layerValue(w, layer) {
  switch (layer) {
    case 'wind': return [w.windKn, w.windFrom];
    case 'gust': return [w.gustKn, w.windFrom];
    case 'waves': return [w.wavesM, w.wavesFrom];
    case 'swell': return [w.swellM, w.swellFrom];
    default: return [w.currentKn, w.currentToward];
  }
}

// The run of a model that the page clock shows as the latest published.
function runOf(model, nowMs) {
  const runAt = Math.floor((nowMs - model.delayMs) / model.cycleMs) * model.cycleMs;
  return { runAt, nextRunAt: runAt + model.cycleMs, startAt: runAt, endAt: runAt + model.rangeMs };
}

function catalogModel(id, nowMs) {
  const m = MODELS[id];
  const run = runOf(m, nowMs);
  const record = {
    id, name: m.name, provider: 'PelorinLink', resolution: m.resolution, attribution: ATTRIBUTION, licence: LICENCE,
    runAt: run.runAt, nextRunAt: run.nextRunAt, startAt: run.startAt, endAt: run.endAt, stepSeconds: m.stepSeconds,
    fresh: true, available: true, layers: m.layers,
  };
  if (m.coverage) record.coverage = { ...m.coverage };
  return record;
}

function snapshotOf(nowMs) {
  return 'synth-' + runOf(MODELS[GLOBAL_ID], nowMs).runAt;
}

function failure(error, code) {
  return { ok: false, error, code };
}

const badRequest = (error) => failure(error, 'BAD_REQUEST');

function modelFor(id) {
  return typeof id === 'string' && Object.prototype.hasOwnProperty.call(MODELS, id) ? MODELS[id] : null;
}

export function weatherCatalog(args, nowMs = Date.now()) {
  void args; // the page has no offline bundle to fall back on: the catalogue is always live
  const wave = catalogModel(WAVES_ID, nowMs);
  const windIds = ROUTING_IDS.filter((id) => !MODELS[id].marine);
  const marineOf = (layer) => ROUTING_IDS.filter((id) => MODELS[id].marine && MODELS[id].layers.includes(layer))
    .map((id) => catalogModel(id, nowMs));
  const waveModels = marineOf('waves');
  const currentModels = marineOf('current');
  return {
    ok: true,
    value: {
      catalog: {
        snapshot: snapshotOf(nowMs),
        models: [GLOBAL_ID, REGIONAL_ID, ...windIds].map((id) => catalogModel(id, nowMs)),
        marineModels: { waves: [wave, ...waveModels], swell: [wave, ...waveModels], current: [catalogModel(CURRENT_ID, nowMs), ...currentModels] },
      },
      servingOffline: false,
    },
  };
}

// The wind variant and marine model a request names: any known model may be asked for, a marine
// one reading the wind of the global model.
function resolveModels(args) {
  const model = modelFor(args.model);
  if (!model) return { error: failure('Modèle météo inconnu.', 'UNKNOWN_MODEL') };
  let marineId = model.marine ? args.model : null;
  if (args.marineModel !== undefined && args.marineModel !== null) {
    const marine = modelFor(args.marineModel);
    if (!marine || !marine.marine) return { error: failure('Modèle marin inconnu.', 'UNKNOWN_MODEL') };
    marineId = args.marineModel;
  }
  return { variant: model.marine ? 'global' : model.variant, marineId };
}

export function weatherGrid(args) {
  if (!args || typeof args !== 'object') return badRequest('Demande de grille météo incomplète.');
  const { south, west, north, columns, rows, time, layer } = args;
  let { east } = args;
  if (![south, west, north, east, time].every(isNumber)) return badRequest('Demande de grille météo incomplète.');
  if (!Number.isInteger(columns) || !Number.isInteger(rows) || columns < 1 || rows < 1) {
    return badRequest('Taille de grille météo invalide.');
  }
  if (columns * rows > MAX_GRID_NODES) return badRequest('Grille météo trop grande.');
  if (south < -90 || north > 90 || south > north) return badRequest('Zone de grille météo invalide.');
  if (!Object.prototype.hasOwnProperty.call(LAYER_UNITS, layer)) return badRequest('Couche météo inconnue.');
  const models = resolveModels(args);
  if (models.error) return models.error;
  // a box across the antimeridian is answered in increasing longitudes
  if (west > east) east += 360;
  const marine = ['waves', 'swell', 'current'].includes(layer);
  const marineId = marine ? models.marineId || (layer === 'current' ? CURRENT_ID : WAVES_ID) : null;
  // a marine model of the routing catalogue reads its own variant of the lows
  const variant = marineId && ROUTING_MODELS[marineId] ? ROUTING_MODELS[marineId].variant : models.variant;
  const speed = [];
  const direction = [];
  for (let r = 0; r < rows; r += 1) {
    const lat = north - (r * (north - south)) / Math.max(rows - 1, 1);
    for (let c = 0; c < columns; c += 1) {
      const lon = west + (c * (east - west)) / Math.max(columns - 1, 1);
      const [value, dir] = layerValue(weatherAt(lat, lon, time, variant), layer);
      speed.push(value);
      direction.push(dir);
    }
  }
  const value = {
    model: args.model, time, bounds: { south, west, north, east }, columns, rows,
    units: LAYER_UNITS[layer], speed, direction,
  };
  if (marineId) value.marineModel = marineId;
  return { ok: true, value };
}

export function weatherPoint(args, nowMs = Date.now()) {
  if (!args || typeof args !== 'object' || !isNumber(args.lat) || !isNumber(args.lon) || Math.abs(args.lat) > 90) {
    return badRequest('Demande de prévision incomplète.');
  }
  const models = resolveModels(args);
  if (models.error) return models.error;
  const run = runOf(MODELS[args.model], nowMs);
  const step = MODELS[args.model].stepSeconds * 1000;
  const series = {
    time: [], windSpeed: [], windDirection: [], windGusts: [], waveHeight: [], swell: [], currentSpeed: [],
  };
  for (let t = run.startAt; t <= run.endAt; t += step) {
    const w = weatherAt(args.lat, args.lon, t, models.variant);
    series.time.push(t);
    series.windSpeed.push(w.windKn);
    series.windDirection.push(w.windFrom);
    series.windGusts.push(w.gustKn);
    series.waveHeight.push(w.wavesM);
    series.swell.push(w.swellM);
    series.currentSpeed.push(w.currentKn);
  }
  return {
    ok: true,
    value: { snapshot: snapshotOf(nowMs), model: args.model, marineModel: models.marineId || WAVES_ID, ...series },
  };
}

// The variant drawn for a layer of the "weather" command's model, for the map's own drawing.
export function variantOf(modelId) {
  const model = modelFor(modelId);
  return model && !model.marine ? model.variant : 'global';
}

export const weatherLayerUnits = LAYER_UNITS;
export { layerValue };
