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
    name: 'ECMWF WAM 0,25°', resolution: '0,25°', variant: 'ecmwf', layers: ['waves', 'swell'], marine: true,
    cycleMs: 6 * HOUR_MS, delayMs: 7 * HOUR_MS, rangeMs: 15 * DAY_MS, stepSeconds: 10800,
  },
  ncep_gfswave025: {
    name: 'GFS Wave 0,25°', resolution: '0,25°', variant: 'gfs', layers: ['waves', 'swell'], marine: true,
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

function cosOf(lat) {
  return Math.cos(toRad(lat));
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
    const lat = track.lat0 + (track.lat1 - track.lat0) * age + 1.5 * Math.sin(Math.PI * age) + v.dLat;
    lows.push({
      lat,
      lon: LOW_WEST + (LOW_EAST - LOW_WEST) * age + v.dLon,
      depthHpa: track.depthHpa * v.depth * Math.sin(Math.PI * age) ** 1.5,
      radiusM: 500000 + 300000 * age,
      cosLat: cosOf(lat),
    });
  }
  return lows;
}

const AZORES = { lat: 37, lon: -28, cosLat: cosOf(37) };

// sin²(Δ/2) of an angle difference in degrees: the haversine's term of one axis.
function halfSin2(deltaDeg) {
  return Math.sin(toRad(deltaDeg) / 2) ** 2;
}

// The great-circle distance from the haversine's latitude and longitude terms.
function distanceOfTermsM(latTerm, cos1, cos2, lonTerm) {
  const a = latTerm + cos1 * cos2 * lonTerm;
  return 2 * EARTH_RADIUS_M * Math.atan2(Math.sqrt(a), Math.sqrt(Math.max(0, 1 - a)));
}

// The great-circle distance between two places whose latitudes' cosines are known.
function distanceFromM(lat1, lon1, cos1, lat2, lon2, cos2) {
  return distanceOfTermsM(halfSin2(lat2 - lat1), cos1, cos2, halfSin2(lon2 - lon1));
}

// The longitude terms from a meridian to the Azores high and to each low, shared by every
// latitude along it.
function meridianOf(lon, lows) {
  const terms = new Float64Array(lows.length + 1);
  terms[0] = halfSin2(AZORES.lon - lon);
  for (let k = 0; k < lows.length; k += 1) terms[k + 1] = halfSin2(lows[k].lon - lon);
  return terms;
}

// A latitude prepared for the pressure along it: its cosine, the zonal background there, and
// the latitude terms to the Azores high and to each low.
function parallelOf(lat, lows) {
  const a = Math.abs(lat);
  const baseHpa = a <= 60 ? 1010 + 10 * Math.sin((Math.PI * a) / 60) ** 2 : 1010 + 4 * Math.sin((Math.PI * (a - 60)) / 60) ** 2;
  const terms = new Float64Array(lows.length + 1);
  terms[0] = halfSin2(AZORES.lat - lat);
  for (let k = 0; k < lows.length; k += 1) terms[k + 1] = halfSin2(lows[k].lat - lat);
  return { lat, cosLat: cosOf(lat), baseHpa, terms };
}

// Sea-level pressure in hPa where a prepared latitude meets a longitude (its meridian's terms
// when known): subtropical highs near 30°, lows near the equator and 60°, the Azores high, and
// the lows.
function pressureAt(parallel, lon, lows, meridian = meridianOf(lon, lows)) {
  const { cosLat, terms } = parallel;
  let p = parallel.baseHpa;
  const toAzores = distanceOfTermsM(terms[0], cosLat, AZORES.cosLat, meridian[0]);
  p += 8 * Math.exp(-((toAzores / 1500000) ** 2));
  for (let k = 0; k < lows.length; k += 1) {
    const low = lows[k];
    const r = distanceOfTermsM(terms[k + 1], cosLat, low.cosLat, meridian[k + 1]);
    p -= low.depthHpa * Math.exp(-((r / low.radiusM) ** 2));
  }
  return p;
}

const WIND_STEP_DEG = 0.05;

// What the wind's pressure gradient needs of a latitude, worked out once for all its places.
function windRowOf(lat, lows) {
  const h = WIND_STEP_DEG;
  const la = Math.max(-89.9, Math.min(89.9, lat));
  const f = 2 * OMEGA * Math.sin(toRad(la));
  const hemisphere = la >= 0 ? 1 : -1;
  return {
    cosLat: Math.max(Math.cos(toRad(la)), 0.02),
    hemisphere,
    fUsed: hemisphere * Math.max(Math.abs(f), CORIOLIS_FLOOR),
    at: parallelOf(la, lows),
    north: parallelOf(la + h, lows),
    south: parallelOf(la - h, lows),
  };
}

// The surface wind at a longitude of a prepared latitude: {u, v} in m/s toward east and north.
function windAt(row, lon, lows, variant, meridian = meridianOf(lon, lows)) {
  const h = WIND_STEP_DEG;
  const dpdx = ((pressureAt(row.at, lon + h / row.cosLat, lows) - pressureAt(row.at, lon - h / row.cosLat, lows)) * 100) / (2 * h * M_PER_DEGREE);
  const dpdy = ((pressureAt(row.north, lon, lows, meridian) - pressureAt(row.south, lon, lows, meridian)) * 100) / (2 * h * M_PER_DEGREE);
  const ug = -dpdy / (AIR_DENSITY * row.fUsed);
  const vg = dpdx / (AIR_DENSITY * row.fUsed);
  // friction turns the wind across the isobars toward the low: to the left in the north
  const turn = toRad(variant.turnDeg) * row.hemisphere;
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

// The wind in knots and where it comes from.
function windOf(wind) {
  const w = polar(wind.u, wind.v);
  return { speedMs: w.speed, windKn: w.speed * KN_PER_MS, windFrom: fold360(w.toward + 180) };
}

// Swell runs out from the lows; the Atlantic always has some from the west.
function swellOf(lat, cosLat, lonW, lows) {
  let swellM = 0.6;
  let swellFrom = 285;
  let strongest = 0;
  for (const low of lows) {
    const r = distanceFromM(lat, lonW, cosLat, low.lat, low.lon, low.cosLat);
    const height = (low.depthHpa / 7) * Math.exp(-r / 1800000);
    swellM += height;
    if (height > strongest) {
      strongest = height;
      swellFrom = bearingDeg(lat, lonW, low.lat, low.lon);
    }
  }
  return { swellM, swellFrom };
}

// The sea: the wind's own sea and the swell.
function wavesOf(wind, swell) {
  const windSeaM = Math.min(0.0214 * wind.speedMs ** 2 * 0.8, 12);
  return { wavesM: Math.hypot(windSeaM, swell.swellM), wavesFrom: windSeaM > swell.swellM ? wind.windFrom : swell.swellFrom };
}

// The flood runs north-east along the coast, the ebb south-west, strongest off Ushant and the
// Raz de Sein; the wind adds a drift of 3 %.
function currentOf(lat, lonW, timeMs, wind) {
  const amplitude = 0.3 + 1.7 * Math.exp(-(((lat - 48.2) / 1.0) ** 2) - (((lonW + 5.0) / 1.5) ** 2));
  const tide = amplitude * Math.cos((2 * Math.PI * timeMs) / TIDE_PERIOD_MS - toRad(lonW * 6));
  const axis = toRad(40);
  const cu = tide * Math.sin(axis) + 0.03 * wind.u * KN_PER_MS;
  const cv = tide * Math.cos(axis) + 0.03 * wind.v * KN_PER_MS;
  const c = polar(cu, cv);
  return { currentKn: c.speed, currentToward: c.toward };
}

// Everything the models say at one place and time; speeds in knots, heights in metres, wind
// and wave directions where they come from, the current's where it goes.
export function weatherAt(lat, lon, timeMs, variantName = 'global') {
  const variant = VARIANTS[variantName] || VARIANTS.global;
  const lonW = wrapLon(lon);
  const lows = lowsAt(timeMs, variantName);
  const vector = windAt(windRowOf(lat, lows), lonW, lows, variant);
  const wind = windOf(vector);
  const swell = swellOf(lat, cosOf(lat), lonW, lows);
  const waves = wavesOf(wind, swell);
  const current = currentOf(lat, lonW, timeMs, vector);
  return {
    windKn: wind.windKn, windFrom: wind.windFrom, gustKn: gustOf(wind.windKn),
    wavesM: waves.wavesM, wavesFrom: waves.wavesFrom,
    swellM: swell.swellM, swellFrom: swell.swellFrom,
    currentKn: current.currentKn, currentToward: current.currentToward,
    pressureHpa: pressureAt(parallelOf(lat, lows), lonW, lows),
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

// The wind vectors of a grid, kept for the other layers of the same instant and box: a routing
// asks for the wind, the gust, the waves and the current of each instant in turn.
const windFields = new Map();
const MAX_WIND_FIELDS = 4;

function windField(variantName, time, south, west, north, east, rows, columns) {
  const key = [variantName, time, south, west, north, east, rows, columns].join('|');
  const kept = windFields.get(key);
  if (kept) return kept;
  const variant = VARIANTS[variantName] || VARIANTS.global;
  const lows = lowsAt(time, variantName);
  const lats = new Float64Array(rows);
  const lonsW = new Float64Array(columns);
  for (let r = 0; r < rows; r += 1) lats[r] = north - (r * (north - south)) / Math.max(rows - 1, 1);
  for (let c = 0; c < columns; c += 1) lonsW[c] = wrapLon(west + (c * (east - west)) / Math.max(columns - 1, 1));
  const u = new Float64Array(rows * columns);
  const v = new Float64Array(rows * columns);
  const meridians = Array.from(lonsW, (lon) => meridianOf(lon, lows));
  for (let r = 0, i = 0; r < rows; r += 1) {
    const row = windRowOf(lats[r], lows);
    for (let c = 0; c < columns; c += 1, i += 1) {
      const wind = windAt(row, lonsW[c], lows, variant, meridians[c]);
      u[i] = wind.u;
      v[i] = wind.v;
    }
  }
  const field = { lows, lats, lonsW, u, v };
  windFields.set(key, field);
  if (windFields.size > MAX_WIND_FIELDS) windFields.delete(windFields.keys().next().value);
  return field;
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
  const field = windField(variant, time, south, west, north, east, rows, columns);
  const speed = new Array(rows * columns);
  const direction = new Array(rows * columns);
  for (let r = 0, i = 0; r < rows; r += 1) {
    const lat = field.lats[r];
    const cosLat = cosOf(lat);
    for (let c = 0; c < columns; c += 1, i += 1) {
      const lonW = field.lonsW[c];
      const vector = { u: field.u[i], v: field.v[i] };
      const wind = windOf(vector);
      if (layer === 'wind') {
        speed[i] = wind.windKn;
        direction[i] = wind.windFrom;
      } else if (layer === 'gust') {
        speed[i] = gustOf(wind.windKn);
        direction[i] = wind.windFrom;
      } else if (layer === 'current') {
        const current = currentOf(lat, lonW, time, vector);
        speed[i] = current.currentKn;
        direction[i] = current.currentToward;
      } else {
        const swell = swellOf(lat, cosLat, lonW, field.lows);
        const sea = layer === 'waves' ? wavesOf(wind, swell) : { wavesM: swell.swellM, wavesFrom: swell.swellFrom };
        speed[i] = sea.wavesM;
        direction[i] = sea.wavesFrom;
      }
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

// The model a grid request reads: its own id, and for a marine layer the marine model it is
// answered from; null for a model or layer the page does not know.
export function gridIdentity(args) {
  if (!args || typeof args !== 'object' || !Object.prototype.hasOwnProperty.call(LAYER_UNITS, args.layer)) return null;
  const models = resolveModels(args);
  if (models.error) return null;
  const marine = ['waves', 'swell', 'current'].includes(args.layer);
  return { model: args.model, marineModel: marine ? models.marineId || (args.layer === 'current' ? CURRENT_ID : WAVES_ID) : null };
}

export const weatherLayerUnits = LAYER_UNITS;
export const maxGridNodes = MAX_GRID_NODES;
export { layerValue };
