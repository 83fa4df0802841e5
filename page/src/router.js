// A small synthetic router for the "route" service: straight legs from the origin through the
// passage points to the destination, sailed in a synthetic wind. A start inside one of the
// request's exclusion zones has no feasible route, which is what the program's relaunch
// retries from a start moved towards its first target.
const NM_PER_DEGREE = 60;
const STEP_HOURS = 1;

function toRad(d) {
  return (d * Math.PI) / 180;
}

function fold360(d) {
  const r = d % 360;
  return r < 0 ? r + 360 : r;
}

function signedAngle(d) {
  return fold360(d + 540) - 180;
}

function legOf(a, b) {
  const k = Math.cos(toRad(a.lat));
  const dLat = b.lat - a.lat;
  const dLon = (b.lon - a.lon) * k;
  return { distanceNm: Math.hypot(dLat, dLon) * NM_PER_DEGREE, bearing: fold360((Math.atan2(dLon, dLat) * 180) / Math.PI) };
}

// A wind that turns slowly with the position: from the west-south-west, 10 to 16 knots.
export function syntheticWind(lat, lon) {
  return { twdFromDeg: fold360(250 + 20 * Math.sin(toRad(lat * 7))), twsKn: 13 + 3 * Math.cos(toRad(lon * 5)) };
}

function boatSpeed(twaDeg, twsKn) {
  const twa = Math.abs(twaDeg);
  if (twa < 35) return 0.45 * twsKn; // motor-sailing close to the wind
  return Math.min(8.5, twsKn * (0.45 + 0.2 * Math.sin(toRad(twa))));
}

function inside(point, ring) {
  let hit = false;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    const a = ring[i];
    const b = ring[j];
    if ((a.lat > point.lat) !== (b.lat > point.lat)
      && point.lon < ((b.lon - a.lon) * (point.lat - a.lat)) / (b.lat - a.lat) + a.lon) hit = !hit;
  }
  return hit;
}

function zoneRings(request) {
  const zones = Array.isArray(request.exclusionZones) ? request.exclusionZones : [];
  return zones
    .map((zone) => (zone && Array.isArray(zone.points) ? zone.points : []))
    .map((points) => points
      .filter((p) => p && typeof p.lat === 'number' && (typeof p.lng === 'number' || typeof p.lon === 'number'))
      .map((p) => ({ lat: p.lat, lon: typeof p.lng === 'number' ? p.lng : p.lon })))
    .filter((ring) => ring.length >= 3);
}

function isPlace(p) {
  return p && typeof p.lat === 'number' && typeof p.lon === 'number' && Number.isFinite(p.lat) && Number.isFinite(p.lon);
}

function failure(error, code) {
  return { ok: false, error, code };
}

function sail(stops, departureMs) {
  const points = [];
  let t = departureMs;
  let distance = 0;
  let maxTws = 0;
  let sumSog = 0;
  let tacks = 0;
  let lastSide = 0;
  const push = (p, leg) => {
    const wind = syntheticWind(p.lat, p.lon);
    const twa = signedAngle(wind.twdFromDeg - leg.bearing);
    const sog = boatSpeed(twa, wind.twsKn);
    const side = Math.sign(twa);
    if (lastSide && side && side !== lastSide) tacks += 1;
    lastSide = side || lastSide;
    maxTws = Math.max(maxTws, wind.twsKn);
    points.push({
      lat: p.lat, lon: p.lon, time: new Date(t).toISOString(),
      cogDeg: leg.bearing, headingDeg: leg.bearing, sogKn: sog, stwKn: sog,
      twsKn: wind.twsKn, twdFromDeg: wind.twdFromDeg, twaDeg: twa,
      gustKn: wind.twsKn * 1.3, waveM: 0.1 * wind.twsKn, currentKn: 0,
      engine: Math.abs(twa) < 35, sail: Math.abs(twa) < 35 ? '' : 'GV+G',
    });
    return sog;
  };
  for (let s = 0; s < stops.length - 1; s += 1) {
    const a = stops[s];
    const b = stops[s + 1];
    const leg = legOf(a, b);
    const steps = Math.max(1, Math.ceil(leg.distanceNm / 6));
    for (let i = 0; i < steps; i += 1) {
      const f = i / steps;
      const p = { lat: a.lat + (b.lat - a.lat) * f, lon: a.lon + (b.lon - a.lon) * f };
      const sog = push(p, leg);
      const stepNm = leg.distanceNm / steps;
      distance += stepNm;
      sumSog += sog;
      t += (stepNm / Math.max(sog, 0.5)) * 3600 * 1000 * STEP_HOURS;
    }
  }
  const last = stops[stops.length - 1];
  const lastLeg = stops.length > 1 ? legOf(stops[stops.length - 2], last) : { bearing: 0 };
  push(last, lastLeg);
  const durationH = (t - departureMs) / 3600000;
  return { points, distanceNm: distance, durationH, maxTwsKn: maxTws, averageSogKn: sumSog / Math.max(points.length - 1, 1), tackCount: tacks };
}

export function route(args) {
  const request = args && args.request;
  if (!request || !isPlace(request.origin) || !isPlace(request.destination)) {
    return failure('Demande de route incomplète.', 'BAD_REQUEST');
  }
  const origin = request.origin;
  for (const ring of zoneRings(request)) {
    if (inside(origin, ring)) return failure('Aucune route trouvée depuis la position du bateau.', 'NO_FEASIBLE_ROUTE');
  }
  const passage = Array.isArray(request.waypoints) ? request.waypoints.filter(isPlace) : [];
  const stops = [origin, ...passage, request.destination];
  const departure = Date.parse(request.departure);
  const departureMs = Number.isFinite(departure) ? departure : Date.now();
  const profiles = Array.isArray(request.profiles) && request.profiles.length ? request.profiles : ['fastest'];
  const model = request.options && typeof request.options.weatherModel === 'string' ? request.options.weatherModel : 'ecmwf_ifs';
  const routes = profiles.map((profile, index) => {
    const sailed = sail(stops, departureMs);
    const motor = sailed.points.filter((p) => p.engine).length / Math.max(sailed.points.length, 1);
    return {
      id: 'r' + (index + 1),
      profile: String(profile),
      points: sailed.points,
      distanceNm: sailed.distanceNm,
      durationH: sailed.durationH,
      maxTwsKn: sailed.maxTwsKn,
      maxGustKn: sailed.maxTwsKn * 1.3,
      maxWaveM: sailed.maxTwsKn * 0.1,
      averageSogKn: sailed.averageSogKn,
      tackCount: sailed.tackCount,
      gybeCount: 0,
      analysis: {
        sailPercent: 100 * (1 - motor), motorPercent: 100 * motor, averageTwsKn: 13,
        averageGustKn: 16.9, averageWaveM: 1.3, averageCurrentKn: 0,
        pointOfSail: [], windBands: [], sogBands: [], sailUsage: [],
      },
    };
  });
  return {
    ok: true,
    value: {
      routes,
      isochrones: [],
      forecast: { model, modelRunAt: new Date(Math.floor(departureMs / 21600000) * 21600000).toISOString() },
      warnings: ['Vent synthétique : route indicative.'],
    },
  };
}
