// The map page: the bridge to the program over the web channel, the land/sea background and the
// overlays. Without WebGL (offscreen runs) nothing is drawn, yet every command is kept in the
// page's state, so the program and its tests see the same answers.
import { QWebChannel } from 'qwebchannel';
import { createCharts } from './charts.js';
import { createMap } from './draw.js';
import { landAt, landSource } from './land.js';
import { offlineCommands } from './offline.js';
import { missingImages, particlePlan, weatherCommands } from './weather-draw.js';
import { fittedCamera, project, testEventTypes } from './events.js';
import { pageStyle, styleState } from './style.js';

const unavailable = { ok: false, error: 'Service indisponible.', code: 'UNAVAILABLE' };
// Services the page does not compute: the program answers its routing services itself.
const pendingServices = [
  'route', 'bestStart', 'geocode',
  'routingOfflineStatus', 'routingBoats', 'weatherModelUpdates',
];

const state = {
  init: null,
  renderer: null, // the WebGL renderer that draws the map, and how the weather's particles are drawn on it
  particleSteps: null,
  particleLayer: null, // "map" or "screen"
  config: {},
  overlays: {},
  received: [],
  camera: { center: [-3.5, 47.0], zoom: 5, bearing: 0, padding: null },
};
let bridge = null;
let map = null;
let style = pageStyle(undefined, undefined);
const charts = createCharts();
// A new page gets a new id: the program's tests tell a page kept alive from a reloaded one.
const pageId = Math.random().toString(36).slice(2);

// The palette that came with each theme's name: a "configure" may name the theme alone.
const palettes = {};

// Takes the theme and palette of "init" or "configure"; true when the look changed. Night red
// waits for its palette.
function takeStyle(args) {
  if (typeof args.theme !== 'string' && !args.palette) return false;
  if (args.palette && typeof state.config.theme === 'string') palettes[state.config.theme] = args.palette;
  if (state.config.theme === 'nightRed' && !palettes.nightRed) return false;
  const next = pageStyle(state.config.theme, palettes[state.config.theme]);
  const changed = JSON.stringify(styleState(next)) !== JSON.stringify(styleState(style));
  style = next;
  charts.restyle(style);
  return changed;
}

// The program sends thousands of points of one kind, or long lines of one kind, as a table, their
// keys once and their coordinates and values one after the other ("PointTable"; "LineTable" adds
// each line's number of positions, "counts"; with "scale" the coordinates are the steps between
// whole counts of 1/scale degrees; "shared" holds the texts of a key that many repeat, the values
// then their indices): read back as the FeatureCollection it stands for, which the page keeps and
// draws. Features of several shapes or keys come as the tables of their runs, in order ("Tables").
function overlayData(data) {
  if (data && data.type === 'Tables') {
    const tables = Array.isArray(data.tables) ? data.tables : [];
    const features = [];
    for (const table of tables) {
      const read = overlayData(table);
      if (read && Array.isArray(read.features)) for (const f of read.features) features.push(f);
    }
    return { type: 'FeatureCollection', features };
  }
  if (!data || (data.type !== 'PointTable' && data.type !== 'LineTable')) return data;
  const keys = Array.isArray(data.keys) ? data.keys : [];
  const coordinates = Array.isArray(data.coordinates) ? data.coordinates : [];
  const values = Array.isArray(data.values) ? data.values : [];
  const scale = Number.isInteger(data.scale) && data.scale > 0 ? data.scale : 0;
  // a key's texts given once ("shared"): its values are their indices
  const shared = data.shared && typeof data.shared === 'object' ? data.shared : {};
  const texts = keys.map((k) => (Object.prototype.hasOwnProperty.call(shared, k) && Array.isArray(shared[k]) ? shared[k] : null));
  if (scale) {
    let lon = 0;
    let lat = 0;
    for (let i = 0; 2 * i + 1 < coordinates.length; i += 1) {
      lon += coordinates[2 * i];
      lat += coordinates[2 * i + 1];
      coordinates[2 * i] = lon / scale;
      coordinates[2 * i + 1] = lat / scale;
    }
  }
  const lines = data.type === 'LineTable';
  const counts = lines && Array.isArray(data.counts) ? data.counts : [];
  const features = [];
  let at = 0;
  const count = lines ? counts.length : Math.floor(coordinates.length / 2);
  for (let i = 0; i < count; i += 1) {
    const properties = {};
    for (let k = 0; k < keys.length; k += 1) {
      const value = values[i * keys.length + k];
      properties[keys[k]] = texts[k] ? texts[k][value] : value;
    }
    let geometry;
    if (lines) {
      const n = Number.isInteger(counts[i]) && counts[i] > 0 ? counts[i] : 0;
      const positions = [];
      for (let p = 0; p < n && 2 * at + 1 < coordinates.length; p += 1, at += 1) {
        positions.push([coordinates[2 * at], coordinates[2 * at + 1]]);
      }
      geometry = { type: 'LineString', coordinates: positions };
    } else {
      geometry = { type: 'Point', coordinates: [coordinates[2 * i], coordinates[2 * i + 1]] };
    }
    features.push({ type: 'Feature', geometry, properties });
  }
  return { type: 'FeatureCollection', features };
}

function post(message) {
  if (bridge) bridge.post(JSON.stringify(message));
}

// The name of the renderer that draws WebGL ('' when the browser keeps it to itself), or null
// without WebGL.
function webGLRenderer() {
  const canvas = document.createElement('canvas');
  let gl = null;
  try {
    gl = canvas.getContext('webgl2') || canvas.getContext('webgl');
  } catch (e) {
    return null;
  }
  if (!gl) return null;
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  const name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
  const lose = gl.getExtension('WEBGL_lose_context');
  if (lose) lose.loseContext();
  return typeof name === 'string' ? name : '';
}

const commands = {
  init(args) {
    state.init = args;
    Object.assign(state.config, args);
    const restyled = takeStyle(args);
    // a page without a view (the program's services) draws nothing: no map, no WebGL, no workers
    const renderer = map || args.view === false ? null : webGLRenderer();
    if (!map && renderer !== null) {
      state.renderer = renderer;
      const plan = particlePlan(renderer);
      state.particleSteps = plan.steps;
      state.particleLayer = plan.layer;
      map = createMap(document.getElementById('map'), landSource(), state, post, () => style, plan);
      charts.attach(map);
    } else if (map && restyled) {
      map.restyle();
    }
    charts.reload(state.config);
    if (map) map.weather.idle(state.config.idle === true || state.config.lowPower === true);
    // without a drawn map the page's style is there at once: the program sends its overlays anew
    if (!map) setTimeout(() => post({ type: 'styleLoaded' }), 0);
    return true;
  },
  configure(args) {
    Object.assign(state.config, args);
    if (takeStyle(args) && map) map.restyle();
    // "idle": the program's window is hidden or has been without the focus for long; "lowPower":
    // the computer saves its battery. Either one rests the weather's particles.
    if (('idle' in args || 'lowPower' in args) && map) {
      map.weather.idle(state.config.idle === true || state.config.lowPower === true);
    }
    return true;
  },
  reloadCharts() {
    charts.reload(state.config);
    return true;
  },
  // A chart tile's colour at a point, or an archive's header and a tile's digest, read through the
  // page's archive reader, for the program's tests.
  chartProbe(args) {
    return charts.probe(args);
  },
  setOverlay(args) {
    const data = overlayData(args.data);
    state.overlays[args.id] = { z: args.z, data };
    if (map) map.setOverlay(args.id, args.z, data);
    return true;
  },
  // Adds to an overlay drawn before: a line whose id the overlay holds goes on from its last
  // position (the first one sent is that position again), any other feature joins the overlay.
  // False when the page holds no such overlay: the program then draws it whole.
  extendOverlay(args) {
    const held = state.overlays[args.id];
    if (!held || !held.data || !Array.isArray(held.data.features)) return false;
    const features = held.data.features;
    const lines = new Map();
    for (const f of features) {
      if (f.geometry && f.geometry.type === 'LineString' && f.properties && typeof f.properties.id === 'string') {
        lines.set(f.properties.id, f);
      }
    }
    const added = overlayData(args.data);
    for (const f of (added && added.features) || []) {
      const id = f.properties && f.properties.id;
      const line = f.geometry && f.geometry.type === 'LineString' ? lines.get(id) : undefined;
      if (line) {
        for (const position of f.geometry.coordinates.slice(1)) line.geometry.coordinates.push(position);
      } else {
        features.push(f);
      }
    }
    if (map) map.setOverlay(args.id, held.z, held.data);
    return true;
  },
  clearOverlay(args) {
    delete state.overlays[args.id];
    if (map) map.clearOverlay(args.id);
    return true;
  },
  camera(args) {
    // what the user's hand did to the map since the last call (wheel zoom, drag, turn) is kept:
    // a recentring without a zoom stays at the zoom the user chose
    if (map) Object.assign(state.camera, map.readCamera());
    if (args.center) state.camera.center = [args.center.lon, args.center.lat];
    if (typeof args.lat === 'number' && typeof args.lon === 'number') state.camera.center = [args.lon, args.lat];
    if (typeof args.zoom === 'number') state.camera.zoom = args.zoom;
    if (typeof args.bearing === 'number') state.camera.bearing = args.bearing;
    if (map) map.camera(state.camera, args.animated || args.animate);
    return true;
  },
  getCamera() {
    if (map) Object.assign(state.camera, map.readCamera());
    const [lon, lat] = state.camera.center;
    return { lat, lon, zoom: state.camera.zoom, bearing: state.camera.bearing };
  },
  bearing(args) {
    if (typeof args.bearing === 'number') state.camera.bearing = args.bearing;
    if (map) map.rotate(state.camera.bearing, !!args.animate);
    return true;
  },
  setPadding(args) {
    state.camera.padding = args;
    if (map) map.padding(args);
    return true;
  },
  fitBounds(args) {
    if (map) {
      map.fitBounds(args);
    } else {
      const fitted = fittedCamera(args, { width: window.innerWidth, height: window.innerHeight });
      if (fitted) Object.assign(state.camera, fitted);
    }
    return true;
  },
  project(args) {
    return project(args, map, state.camera, { width: window.innerWidth, height: window.innerHeight });
  },
  // Whether the position lies on the land the map draws near the coast (or at a "zoom" of the
  // wide views); given "points" ([[lat, lon]…]), that of each.
  landAt(args) {
    if (Array.isArray(args.points)) return Promise.all(args.points.map((p) => (Array.isArray(p) ? landAt(p[0], p[1], args.zoom) : false)));
    return landAt(args.lat, args.lon, args.zoom);
  },
  // The events a user's hand makes on the map, posted as if made, for the program's tests.
  emitTestEvent(args) {
    if (!testEventTypes.includes(args.type)) return false;
    post(args);
    return true;
  },
  // A drag of the drawn map by (dx, dy) CSS pixels as a hand makes it, for the program's tests;
  // false when no map is drawn.
  testHandMove(args) {
    if (!map) return false;
    map.handMove(Number(args.dx) || 0, Number(args.dy) || 0);
    return true;
  },
  // What the page holds, for the program's tests: drawing is not always possible.
  pageState() {
    return {
      render: !!map,
      renderer: state.renderer,
      particleSteps: state.particleSteps,
      particleLayer: state.particleLayer,
      particlesResting: map ? map.weather.particlesResting() : null,
      particlesRunning: map ? map.weather.particlesRunning() : null,
      pageId,
      style: styleState(style),
      paints: map ? map.paints() : null,
      frames: map ? map.frames() : null,
      sampling: map ? map.sampling() : null,
      init: state.init,
      config: state.config,
      overlays: state.overlays,
      camera: state.camera,
      received: state.received,
      weather: state.weather,
      boatWind: state.boatWind,
      imageOverlays: state.imageOverlays,
      missingImages,
      charts: charts.state(),
    };
  },
};
for (const name of pendingServices) commands[name] = () => unavailable;
Object.assign(commands, weatherCommands(state, () => map && map.weather, post));
// the weather services, live or from the weather downloaded to this computer, and the downloads
Object.assign(commands, offlineCommands(post));

window.plk = {
  commands,
  call(name, args) {
    if (name !== 'pageState') state.received.push(name);
    const command = commands[name];
    if (!command) throw new Error('Commande inconnue : ' + name);
    return command(args || {});
  },
  post,
};

function replyText(id, ok, payload) {
  const reply = ok ? { id, ok: true, value: payload === undefined ? null : payload } : { id, ok: false, error: payload };
  try {
    return JSON.stringify(reply);
  } catch (e) {
    // a value JSON cannot hold (a cycle, a big integer) reaches the program as null
    return JSON.stringify({ id, ok: true, value: null });
  }
}

function answer(id, name, argsText) {
  new Promise((resolve) => resolve(window.plk.call(name, JSON.parse(argsText))))
    .then((value) => bridge.reply(replyText(id, true, value)),
      (error) => bridge.reply(replyText(id, false, String((error && error.message) || error))));
}

new QWebChannel(qt.webChannelTransport, (channel) => {
  bridge = channel.objects.bridge;
  window.plk.bridge = bridge;
  bridge.callRequested.connect(answer);
  post({ type: 'ready' });
});
