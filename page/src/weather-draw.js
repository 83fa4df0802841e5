// Drawing the weather with MapLibre: the shown field as a coloured raster under the overlays,
// particles drifting with its vectors, the boat's wind beside the boat, and georeferenced images
// (the server's AIS picture). Sources and layers live in the map style, so each is added again
// after a style reload.
import maplibregl from 'maplibre-gl';
import { layerValue, variantOf, weatherAt, weatherLayerUnits } from './weather.js';
import { symbolPainter } from './symbols.js';
import { nightPixels, tintOf } from './style.js';
import { bearing, knots, number } from './fmt.js';

const FIELD_COLUMNS = 72;
const FIELD_ROWS = 54;
const MAX_LAT = 84;
// pixels a particle runs per frame (of 60 a second) for one unit of the field: currents are slow,
// so they go faster
const PARTICLE_PACE = { wind: 0.07, gust: 0.07, waves: 0.5, swell: 0.5, current: 0.9 };
// The particles move this many steps a second, not at the screen's rate: each step draws the
// whole map again, and the program's window with it; a quarter of the screen's rate shows the
// flow as well. Where WebGL draws in software (Mesa's llvmpipe or softpipe, SwiftShader, no GPU)
// a drawing of the map costs tens of milliseconds of CPU, and each frame of the page costs the
// program as much again to lay into its window: there the particles step once a second, on a
// canvas of their own laid over the map instead of in it and drawn by the CPU, so a step draws
// that canvas alone and never the map; a redraw the map asks for (the boat moving once a second)
// brings the next step forward, so the two make one frame; they rest while the map moves and
// start again where it stops. A step stands for the time since the one before, so particles keep
// their speed and their trails their length.
const PARTICLE_STEPS_PER_SECOND = 15;
const SOFTWARE_PARTICLE_STEPS_PER_SECOND = 1;
// where a redraw brings the next step forward: not sooner than this after the last one
const SOFTWARE_STEP_SPACING_MS = 500;

const isSoftware = (renderer) => /llvmpipe|softpipe|swiftshader|software/i.test(renderer || '');

// How the particles are drawn on the WebGL renderer named (its unmasked name, or '' unknown):
// their steps a second, and "map" (a layer of the map, under the overlays) or "screen" (a canvas
// over the map).
export function particlePlan(renderer) {
  return isSoftware(renderer)
    ? { steps: SOFTWARE_PARTICLE_STEPS_PER_SECOND, layer: 'screen', spacing: SOFTWARE_STEP_SPACING_MS }
    : { steps: PARTICLE_STEPS_PER_SECOND, layer: 'map' };
}

// colour stops per field (the style's: the same steps as the symbols' arrows by day)
function rampOf(layer, ramps) {
  if (layer === 'waves' || layer === 'swell') return ramps.waves;
  if (layer === 'current') return ramps.current;
  return ramps.wind;
}

function rgb(hex) {
  return [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
}

function colorAt(ramp, value) {
  if (!(value > ramp[0][0])) return rgb(ramp[0][1]);
  for (let i = 1; i < ramp.length; i += 1) {
    if (value < ramp[i][0]) {
      const f = (value - ramp[i - 1][0]) / (ramp[i][0] - ramp[i - 1][0]);
      const a = rgb(ramp[i - 1][1]);
      const b = rgb(ramp[i][1]);
      return a.map((x, k) => Math.round(x + (b[k] - x) * f));
    }
  }
  return rgb(ramp[ramp.length - 1][1]);
}

// Seeded generator, so two drawings of one state look alike.
function mulberry32(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const mercY = (lat) => Math.log(Math.tan(Math.PI / 4 + (lat * Math.PI) / 360));
const latOfMercY = (y) => (360 / Math.PI) * Math.atan(Math.exp(y)) - 90;

function firstOverlayLayer(map) {
  const layer = map.getStyle().layers.find((l) => l.id.startsWith('overlay:'));
  return layer ? layer.id : undefined;
}

// The box the weather is drawn over: the view with a margin, rows evenly spaced in Mercator so the
// images sit exactly on the map.
function drawBox(map) {
  const b = map.getBounds();
  const dLon = Math.min(b.getEast() - b.getWest(), 360);
  const west = b.getWest() - 0.1 * dLon;
  const east = b.getWest() + 1.1 * dLon;
  const yNorth = mercY(Math.min(b.getNorth(), MAX_LAT));
  const ySouth = mercY(Math.max(b.getSouth(), -MAX_LAT));
  const margin = 0.1 * (yNorth - ySouth);
  return {
    west, east,
    north: latOfMercY(Math.min(yNorth + margin, mercY(MAX_LAT))),
    south: latOfMercY(Math.max(ySouth - margin, mercY(-MAX_LAT))),
  };
}

function corners(box) {
  return [[box.west, box.north], [box.east, box.north], [box.east, box.south], [box.west, box.south]];
}

// The field sampled over the box: values and vectors (toward east and north, in the field's unit).
// `valueAt(lat, lon)` gives [value, direction] (where the wind and sea come from, where the
// current goes), or null where nothing is known: no value (NaN) and no flow there.
function sampleField(box, layer, valueAt, columns, rows) {
  const yN = mercY(box.north);
  const yS = mercY(box.south);
  const values = new Float32Array(columns * rows);
  const u = new Float32Array(columns * rows);
  const v = new Float32Array(columns * rows);
  let known = 0;
  for (let r = 0; r < rows; r += 1) {
    const lat = latOfMercY(yN + ((yS - yN) * r) / (rows - 1));
    for (let c = 0; c < columns; c += 1) {
      const lon = box.west + ((box.east - box.west) * c) / (columns - 1);
      const i = r * columns + c;
      const at = valueAt(lat, ((((lon + 180) % 360) + 360) % 360) - 180);
      if (!at) {
        values[i] = NaN;
        continue;
      }
      const [value, dir] = at;
      const toward = ((layer === 'current' ? dir : dir + 180) * Math.PI) / 180;
      values[i] = value;
      u[i] = value * Math.sin(toward);
      v[i] = value * Math.cos(toward);
      known += 1;
    }
  }
  return { columns, rows, values, u, v, known };
}

// The page's own model at a place, for the live weather.
function liveValues(layer, variant, time) {
  return (lat, lon) => layerValue(weatherAt(lat, lon, time, variant), layer);
}

// The stored weather at a place: what the reader of the stored grids says, or nothing.
function storedValues(reader) {
  if (!reader.sample) return () => null;
  return (lat, lon) => {
    const at = reader.sample(lat, lon);
    return at ? [at.speed, at.direction] : null;
  };
}

function fieldImage(field, layer, ramps) {
  const canvas = document.createElement('canvas');
  canvas.width = field.columns;
  canvas.height = field.rows;
  const ctx = canvas.getContext('2d');
  const image = ctx.createImageData(field.columns, field.rows);
  const ramp = rampOf(layer, ramps);
  for (let i = 0; i < field.values.length; i += 1) {
    // nothing known there: nothing drawn
    if (Number.isNaN(field.values[i])) continue;
    const [r, g, b] = colorAt(ramp, field.values[i]);
    image.data.set([r, g, b, 255], i * 4);
  }
  ctx.putImageData(image, 0, 0);
  return canvas;
}

// Particles on a canvas, each aging and starting again somewhere else, with a trail of its last
// steps, fainter the older. `flow(x, y)` gives the way and pace (canvas pixels a frame) at a point
// of the canvas; `stepped()` hands each new step on. Steps wait for the page's animation frames,
// so a hidden map moves none; paused, they keep their last step drawn and take none. A canvas `onCPU` is drawn by the CPU (the browser keeps a canvas
// read often off the GPU): where the GPU is software itself, that costs a fraction of drawing it
// there. Each step draws the canvas afresh: fading the last one in place would leave, in 8-bit
// colour, a haze of trails that never fade out.
function createParticles(styleOf, stepped, stepsPerSecond, onCPU, beforeStep = () => {}) {
  const framesPerStep = 60 / stepsPerSecond;
  // a step's segment fades as 0.88 a frame: the trail keeps the segments still seen
  const fadePerStep = 0.88 ** framesPerStep;
  const trailSteps = Math.max(1, Math.floor(Math.log(0.04) / Math.log(fadePerStep)) + 1);
  const canvas = document.createElement('canvas');
  const ctx = canvas.getContext('2d', onCPU ? { willReadFrequently: true } : undefined);
  let flow = null;
  let particles = [];
  let frame = 0;
  let timer = 0;
  let steps = 0;
  let random = mulberry32(1);
  let lastStep = 0; // when the last step ran (performance.now()), 0 before the first
  let paused = false;

  function spawn(p) {
    p.trail = [random() * canvas.width, random() * canvas.height];
    p.age = Math.floor(random() * 80);
    return p;
  }
  function step(now) {
    steps += 1;
    // still running meanwhile: what it draws waits for the next step
    beforeStep();
    frame = 0;
    // a step brought forward stands for the frames since the last one, no more than a whole step's
    const frames = lastStep ? Math.min(framesPerStep, Math.max(1, ((now - lastStep) * 60) / 1000)) : framesPerStep;
    lastStep = now;
    for (const p of particles) {
      const x = p.trail[p.trail.length - 2];
      const y = p.trail[p.trail.length - 1];
      const [dx, dy] = flow(x, y);
      const nx = x + dx * frames;
      const ny = y + dy * frames;
      p.age += frames;
      if (p.age > 100 || nx < 0 || ny < 0 || nx >= canvas.width || ny >= canvas.height) {
        spawn(p);
        continue;
      }
      p.trail.push(nx, ny);
      if (p.trail.length > 2 * (trailSteps + 1)) p.trail.splice(0, 2);
    }
    ctx.clearRect(0, 0, canvas.width, canvas.height);
    ctx.strokeStyle = styleOf().particles;
    ctx.lineWidth = 1.2;
    // oldest segments first, each age in one stroke
    for (let age = trailSteps - 1; age >= 0; age -= 1) {
      ctx.globalAlpha = fadePerStep ** age;
      ctx.beginPath();
      for (const p of particles) {
        const end = p.trail.length - 2 * age;
        if (end < 4) continue;
        ctx.moveTo(p.trail[end - 4], p.trail[end - 3]);
        ctx.lineTo(p.trail[end - 2], p.trail[end - 1]);
      }
      ctx.stroke();
    }
    ctx.globalAlpha = 1;
    stepped();
    if (!paused) schedule(1000 / stepsPerSecond);
  }
  function schedule(delay) {
    timer = setTimeout(() => {
      timer = 0;
      frame = requestAnimationFrame(step);
    }, delay);
  }
  return {
    canvas,
    // the steps drawn so far, for the program's tests
    steps: () => steps,
    running: () => !!(frame || timer),
    // Brings the next step forward to the next frame, once `spacing` ms have passed since the
    // last one: a redraw waiting for it then comes sooner. True when the step is due by then.
    hurry(spacing) {
      if (!timer) return !!frame;
      const wait = Math.max(0, lastStep + spacing - performance.now());
      clearTimeout(timer);
      schedule(wait);
      return true;
    },
    // Paused, the last step stays drawn and no other is taken; resumed, they go on from there.
    pause(value) {
      if (paused === value) return;
      paused = value;
      if (paused) {
        if (frame) cancelAnimationFrame(frame);
        clearTimeout(timer);
        frame = 0;
        timer = 0;
      } else if (flow && particles.length) {
        lastStep = 0;
        frame = requestAnimationFrame(step);
      }
    },
    start(width, height, newFlow, seed) {
      canvas.width = Math.max(1, Math.round(width));
      canvas.height = Math.max(1, Math.round(height));
      flow = newFlow;
      random = mulberry32(seed);
      const count = Math.min(4000, Math.round((canvas.width * canvas.height) / 900));
      particles = Array.from({ length: count }, () => spawn({}));
      ctx.clearRect(0, 0, canvas.width, canvas.height);
      lastStep = 0;
      if (!frame && !timer && !paused) frame = requestAnimationFrame(step);
    },
    stop() {
      if (frame) cancelAnimationFrame(frame);
      clearTimeout(timer);
      frame = 0;
      timer = 0;
      flow = null;
      particles = [];
      ctx.clearRect(0, 0, canvas.width, canvas.height);
    },
  };
}

// The field's vector (toward east and north) at a fraction of its grid, bilinear.
function fieldVector(field, fx, fy) {
  const x = Math.min(Math.max(fx, 0), field.columns - 1);
  const y = Math.min(Math.max(fy, 0), field.rows - 1);
  const c = Math.min(Math.floor(x), field.columns - 2);
  const r = Math.min(Math.floor(y), field.rows - 2);
  const dx = x - c;
  const dy = y - r;
  const at = (a) => {
    const i = r * field.columns + c;
    return a[i] * (1 - dx) * (1 - dy) + a[i + 1] * dx * (1 - dy) + a[i + field.columns] * (1 - dx) * dy
      + a[i + field.columns + 1] * dx * dy;
  };
  return [at(field.u), at(field.v)];
}

// The flow over a canvas laid on the drawn box: its pixels are the box's, north up.
function boxFlow(field, width, height, pace) {
  return (x, y) => {
    const [u, v] = fieldVector(field, (x / width) * (field.columns - 1), (y / height) * (field.rows - 1));
    return [u * pace, -v * pace];
  };
}

const SCREEN_FLOW_COLUMNS = 48;
const SCREEN_FLOW_ROWS = 36;

// The flow over a canvas laid on the view: the field read at a grid of the view's points, each
// vector turned as the map shows east and north there (its bearing and pitch), then bilinear.
function screenFlow(map, field, box, width, height, pace) {
  const columns = SCREEN_FLOW_COLUMNS;
  const rows = SCREEN_FLOW_ROWS;
  const grid = { columns, rows, u: new Float32Array(columns * rows), v: new Float32Array(columns * rows) };
  const yNorth = mercY(box.north);
  const ySouth = mercY(box.south);
  for (let r = 0; r < rows; r += 1) {
    for (let c = 0; c < columns; c += 1) {
      const x = (c * width) / (columns - 1);
      const y = (r * height) / (rows - 1);
      const at = map.unproject([x, y]);
      const lat = Math.min(Math.max(at.lat, -MAX_LAT), MAX_LAT);
      const [u, v] = fieldVector(field, ((at.lng - box.west) / (box.east - box.west)) * (field.columns - 1),
        ((yNorth - mercY(lat)) / (yNorth - ySouth)) * (field.rows - 1));
      const here = map.project([at.lng, lat]);
      const step = 1e-3;
      const east = map.project([at.lng + step, lat]);
      const north = map.project([at.lng, lat + step]);
      const unit = (p) => {
        const dx = p.x - here.x;
        const dy = p.y - here.y;
        const length = Math.hypot(dx, dy) || 1;
        return [dx / length, dy / length];
      };
      const [ex, ey] = unit(east);
      const [nx, ny] = unit(north);
      const i = r * columns + c;
      grid.u[i] = (u * ex + v * nx) * pace;
      grid.v[i] = (u * ey + v * ny) * pace;
    }
  }
  return (x, y) => fieldVector(grid, (x / width) * (columns - 1), (y / height) * (rows - 1));
}

function boatWindElement() {
  const element = document.createElement('div');
  element.style.cssText = 'pointer-events:none;font:600 12px "DejaVu Sans", sans-serif;display:flex;align-items:center;gap:4px;'
    + 'padding:3px 7px;border-radius:12px;white-space:nowrap;transform-origin:center;';
  const arrow = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
  arrow.setAttribute('viewBox', '0 0 20 20');
  arrow.setAttribute('width', '20');
  arrow.setAttribute('height', '20');
  arrow.innerHTML = '<path d="M10 1 L16 17 L10 13 L4 17 Z"/>';
  const label = document.createElement('span');
  element.append(arrow, label);
  return { element, arrow, label };
}

// The images the overlays name: "plk-arrow-" and a colour, "plk-barb-" and knots, "arrow", "handle".
function arrowImage(color, style) {
  return (ctx) => {
    ctx.beginPath();
    ctx.moveTo(16, 2);
    ctx.lineTo(25, 20);
    ctx.lineTo(18.5, 17);
    ctx.lineTo(18.5, 30);
    ctx.lineTo(13.5, 30);
    ctx.lineTo(13.5, 17);
    ctx.lineTo(7, 20);
    ctx.closePath();
    ctx.fillStyle = '#' + color;
    ctx.strokeStyle = style.stroke;
    ctx.lineWidth = 1.5;
    ctx.fill();
    ctx.stroke();
  };
}

// A barb's staff runs from the centre (the node) toward where the wind comes from; its feathers
// stand on the right, pennants for 50 knots, full feathers for 10, a half one for 5.
function barbImage(knots, style) {
  return (ctx) => {
    ctx.strokeStyle = style.barb;
    ctx.fillStyle = style.barb;
    ctx.lineWidth = 2;
    ctx.lineCap = 'round';
    if (knots < 5) {
      ctx.beginPath();
      ctx.arc(16, 32, 5, 0, 2 * Math.PI);
      ctx.stroke();
      return;
    }
    ctx.beginPath();
    ctx.moveTo(16, 32);
    ctx.lineTo(16, 4);
    ctx.stroke();
    let left = knots;
    let y = 4;
    while (left >= 50) {
      ctx.beginPath();
      ctx.moveTo(16, y);
      ctx.lineTo(28, y + 3);
      ctx.lineTo(16, y + 6);
      ctx.fill();
      y += 8;
      left -= 50;
    }
    for (; left >= 10; left -= 10, y += 4) {
      ctx.beginPath();
      ctx.moveTo(16, y);
      ctx.lineTo(28, y - 4);
      ctx.stroke();
    }
    if (left >= 5) {
      ctx.beginPath();
      ctx.moveTo(16, y + (y === 4 ? 4 : 0));
      ctx.lineTo(22, y + (y === 4 ? 2 : -2));
      ctx.stroke();
    }
  };
}

// A handle to drag: a disc in its feature's colour ringed in the background's, so that the
// start's ends, the finish's and the marks are told apart at a glance; without a colour the
// palette's mark.
const handleImage = (style, tint) => (ctx) => {
  ctx.beginPath();
  ctx.arc(16, 16, 9, 0, 2 * Math.PI);
  ctx.fillStyle = tint || style.markFill;
  ctx.strokeStyle = tint ? style.stroke : style.markInk;
  ctx.lineWidth = 3;
  ctx.fill();
  ctx.stroke();
};

function iconPainter(name, style) {
  let m = /^plk-arrow-([0-9a-f]{6})$/.exec(name);
  if (m) return { height: 32, paint: arrowImage(m[1], style) };
  m = /^plk-barb-(\d{1,3})$/.exec(name);
  if (m) return { height: 64, paint: barbImage(Number(m[1]), style) };
  // an observation station's arrow: the way its wind blows
  if (name === 'arrow') return { height: 32, paint: arrowImage(style.station.slice(1), style) };
  if (name === 'handle') return { height: 32, paint: handleImage(style, null) };
  const tint = tintOf(name, 'handle');
  if (tint) return { height: 32, paint: handleImage(style, tint) };
  return symbolPainter(name, style);
}

// Names the page has no image for (labels are drawn elsewhere): kept for the program's tests.
export const missingImages = [];

function watchIcons(map, styleOf, images) {
  map.on('styleimagemissing', (e) => {
    if (!iconPainter(e.id, styleOf())) {
      if (!e.id.startsWith('label|') && !missingImages.includes(e.id)) missingImages.push(e.id);
      return;
    }
    const ratio = 2;
    images.add(e.id, () => {
      const painter = iconPainter(e.id, styleOf());
      const canvas = document.createElement('canvas');
      canvas.width = 32 * ratio;
      canvas.height = painter.height * ratio;
      const ctx = canvas.getContext('2d');
      ctx.scale(ratio, ratio);
      painter.paint(ctx);
      return ctx.getImageData(0, 0, canvas.width, canvas.height);
    }, ratio);
  });
}

// `storedWeather(layer, model, time)` is the reader of the weather stored on this computer while
// the map navigates on it (offline, or preferring it): null while the live weather is drawn,
// else {sample(lat, lon)} or {error} (a French reason nothing is drawn).
export function createWeatherDrawing(map, post, styleOf, images, plan, storedWeather = async () => null) {
  watchIcons(map, styleOf, images);
  let shown = null; // the normalised "weather" command being drawn
  const pictures = {}; // image overlays by id
  let redraw = 0;
  const onScreen = plan.layer === 'screen';
  // On the screen, while the particles move, a redraw the map asks for (a moved boat, a new
  // trace point, its tiles coming back) brings their next step forward (half a second after the
  // last at the soonest) and is drawn in it: the map and the particles then make one frame of the
  // page, and of the program's window, instead of two. A move stops the particles and draws at
  // once again; paused particles let the map draw at once.
  const repaint = map.triggerRepaint.bind(map);
  let waitingRedraw = false;
  let redrawsInSteps = 0;
  function redrawInStep() {
    if (!waitingRedraw) return;
    waitingRedraw = false;
    redrawsInSteps += 1;
    map.redraw();
  }
  // On the map, a still canvas source: the map takes each step of the particles once, and draws
  // nothing in between. On the screen, a canvas of its own over the map's, under its markers.
  const particles = createParticles(styleOf, () => {
    const source = !onScreen && map.getSource('weather-particles');
    if (!source) return;
    source.play();
    source.pause();
  }, plan.steps, onScreen, redrawInStep);
  function stopParticles() {
    particles.stop();
    if (!waitingRedraw) return;
    waitingRedraw = false;
    repaint();
  }
  // On the screen the browser composes the page on the CPU, once a step, and samples the map's
  // canvas and the particles' bilinearly as it lays them on the page: about a fifth of a core
  // for canvases whose pixels are the screen's own, one for one. Sampled nearest there (both of
  // them: either one left bilinear kept most of the cost), the page is the same pixel for pixel;
  // a canvas drawn at another scale (the particles' under a display ratio of 2) keeps the
  // smooth sampling.
  function sampleCanvases() {
    const ratio = window.devicePixelRatio || 1;
    for (const canvas of [map.getCanvas(), particles.canvas]) {
      const exact = canvas.width === Math.round(canvas.clientWidth * ratio)
        && canvas.height === Math.round(canvas.clientHeight * ratio);
      canvas.style.imageRendering = exact ? 'pixelated' : '';
    }
  }
  if (onScreen) {
    map.triggerRepaint = () => {
      if (particles.running() && particles.hurry(plan.spacing || 0)) waitingRedraw = true;
      else repaint();
    };
    particles.canvas.style.cssText = 'position:absolute;left:0;top:0;pointer-events:none;';
    map.getCanvas().after(particles.canvas);
    // the particles stand on the view, which a move takes away from under them
    map.on('movestart', stopParticles);
    map.on('resize', sampleCanvases);
    sampleCanvases();
  }
  let windShown = null; // the last "boatWind" command
  const wind = boatWindElement();
  const marker = new maplibregl.Marker({ element: wind.element, offset: [46, -30] });
  let markerShown = false;
  const credits = document.createElement('div');
  credits.style.cssText = 'position:absolute;right:4px;bottom:4px;font:11px "DejaVu Sans", sans-serif;'
    + 'padding:1px 5px;border-radius:3px;pointer-events:none;';
  map.getContainer().appendChild(credits);
  // What the tint means: the shown field's colour stops with their values, at the lower left,
  // beside the man-overboard button (and the north arrow) above the program's timeline.
  const legend = document.createElement('div');
  legend.className = 'weather-legend';
  legend.style.cssText = 'position:absolute;left:122px;bottom:100px;font:11px "DejaVu Sans", sans-serif;'
    + 'padding:4px 6px;border-radius:6px;pointer-events:none;display:none;';
  map.getContainer().appendChild(legend);
  map.on('resize', () => showLegend(shown && shown.active ? shown.layer : null));
  // A screen with a legend of its own (the routing screen's) says so: "legend": false.
  // Only on a view of the program's wide layout (700 px or more): a narrower one has its bottom
  // bar across the whole width and no room beside the man-overboard button.
  function showLegend(layer) {
    if (!layer || (shown && shown.legend === false) || map.getContainer().clientWidth < 700) {
      legend.style.display = 'none';
      return;
    }
    const style = styleOf();
    const ramp = rampOf(layer, style.ramps);
    const unit = layer === 'waves' || layer === 'swell' ? 'm' : 'kn';
    legend.style.color = style.credits.text;
    legend.style.background = style.credits.background;
    legend.replaceChildren();
    const title = document.createElement('div');
    title.textContent = unit;
    title.style.cssText = 'margin-bottom:2px;';
    legend.appendChild(title);
    const row = document.createElement('div');
    row.style.cssText = 'display:flex;gap:0;';
    for (const [value, color] of ramp) {
      const step = document.createElement('div');
      step.style.cssText = 'display:flex;flex-direction:column;align-items:center;width:26px;';
      const swatch = document.createElement('div');
      swatch.style.cssText = `width:26px;height:8px;background:${color};opacity:0.85;`;
      const label = document.createElement('div');
      label.textContent = number(value);
      step.append(swatch, label);
      row.appendChild(step);
    }
    legend.appendChild(row);
    legend.style.display = '';
  }

  function removeLayer(id) {
    if (map.getLayer(id)) map.removeLayer(id);
    if (map.getSource(id)) map.removeSource(id);
  }
  function removeWeather() {
    showLegend(null);
    stopParticles();
    removeLayer('weather-particles');
    removeLayer('weather-field');
  }
  let drawSerial = 0;
  async function drawWeather() {
    drawSerial += 1;
    const serial = drawSerial;
    if (!shown || !shown.active) {
      removeWeather();
      post({ type: 'weatherStatus', ready: false });
      return;
    }
    const command = shown;
    let reader = null;
    try {
      reader = await storedWeather(command.layer, command.model, command.time);
    } catch (e) {
      reader = { error: null };
    }
    // a newer command or move draws instead
    if (serial !== drawSerial || shown !== command) return;
    const box = drawBox(map);
    const valueAt = reader ? storedValues(reader) : liveValues(command.layer, variantOf(command.model), command.time);
    const field = sampleField(box, command.layer, valueAt, FIELD_COLUMNS, FIELD_ROWS);
    // from the stored weather: what of the view it covers, and why nothing when nothing
    const stored = reader ? {
      coverage: field.known === 0 ? 'none' : field.known < field.values.length ? 'partial' : 'all',
      reason: field.known === 0 ? reader.error || 'outside' : null,
    } : null;
    if (stored && stored.coverage === 'none') {
      removeWeather();
      post({ type: 'weatherStatus', ready: true, time: shown.time, stored });
      return;
    }
    // a still canvas is read once: a new field takes a new source
    const before = firstOverlayLayer(map);
    const below = map.getLayer('weather-particles') ? 'weather-particles' : before;
    removeLayer('weather-field');
    map.addSource('weather-field', {
      type: 'canvas', canvas: fieldImage(field, shown.layer, styleOf().ramps), coordinates: corners(box), animate: false,
    });
    map.addLayer({
      id: 'weather-field', type: 'raster', source: 'weather-field',
      paint: { 'raster-opacity': 0.45, 'raster-resampling': 'linear', 'raster-fade-duration': 0 },
    }, below);
    const pace = PARTICLE_PACE[shown.layer] || PARTICLE_PACE.wind;
    const seed = Math.floor(shown.time / 60000) % 2147483647;
    if (shown.particles && onScreen) {
      const container = map.getContainer();
      const [width, height] = [container.clientWidth, container.clientHeight];
      particles.canvas.style.width = `${width}px`;
      particles.canvas.style.height = `${height}px`;
      particles.start(width, height, screenFlow(map, field, box, width, height, pace), seed);
      sampleCanvases();
    } else if (shown.particles) {
      const container = map.getContainer();
      const width = Math.round(container.clientWidth * 1.2);
      const height = Math.round(container.clientHeight * 1.2);
      particles.start(width, height, boxFlow(field, width, height, pace), seed);
      const canvasSource = map.getSource('weather-particles');
      if (canvasSource) {
        canvasSource.setCoordinates(corners(box));
      } else {
        map.addSource('weather-particles', { type: 'canvas', canvas: particles.canvas, coordinates: corners(box), animate: false });
        map.addLayer({ id: 'weather-particles', type: 'raster', source: 'weather-particles', paint: { 'raster-fade-duration': 0 } }, before);
      }
    } else {
      stopParticles();
      removeLayer('weather-particles');
    }
    showLegend(shown.layer);
    post(stored ? { type: 'weatherStatus', ready: true, time: shown.time, stored } : { type: 'weatherStatus', ready: true, time: shown.time });
  }
  // The picture is read by the browser itself (MapLibre's image source decodes only bitmaps, the
  // AIS picture is SVG), painted on a canvas the size of the view, and laid on the map from there.
  function drawImage(id) {
    const image = pictures[id];
    const name = 'image:' + id;
    const picture = new Image();
    picture.onload = () => {
      if (pictures[id] !== image) return; // replaced or cleared while loading
      const container = map.getContainer();
      const canvas = document.createElement('canvas');
      canvas.width = Math.max(256, container.clientWidth);
      canvas.height = Math.max(256, container.clientHeight);
      const ctx = canvas.getContext('2d');
      ctx.drawImage(picture, 0, 0, canvas.width, canvas.height);
      if (styleOf().night) {
        const pixels = ctx.getImageData(0, 0, canvas.width, canvas.height);
        nightPixels(pixels.data, styleOf());
        ctx.putImageData(pixels, 0, 0);
      }
      const coordinates = [[image.west, image.north], [image.east, image.north], [image.east, image.south], [image.west, image.south]];
      removeLayer(name);
      map.addSource(name, { type: 'canvas', canvas, coordinates, animate: false });
      map.addLayer({ id: name, type: 'raster', source: name, paint: { 'raster-opacity': image.opacity, 'raster-fade-duration': 0 } },
        firstOverlayLayer(map));
    };
    picture.src = image.url;
  }
  function showCredits() {
    credits.style.color = styleOf().credits.text;
    credits.style.background = styleOf().credits.background;
    const texts = Object.values(pictures).map((image) => image.attribution).filter((text) => text);
    credits.textContent = texts.join(' · ');
    credits.style.display = texts.length ? '' : 'none';
  }
  // Once the style is there, a step runs at once: waiting for the map's "load" (its land and
  // every overlay's tiles) or for it to be idle would wait for ever while the particles move or
  // an overlay changes each second, and leave the layer as it was.
  let styled = false;
  const waiting = [];
  function whenStyled(step) {
    if (styled) step();
    else waiting.push(step);
  }
  map.on('style.load', () => {
    if (!styled) {
      styled = true;
      for (const step of waiting.splice(0)) step();
      return;
    }
    // a new style has none of the weather's sources: draw everything again
    if (shown && shown.active) drawWeather();
    for (const id of Object.keys(pictures)) drawImage(id);
  });
  map.on('moveend', () => {
    if (!shown || !shown.active) return;
    clearTimeout(redraw);
    redraw = setTimeout(() => whenStyled(drawWeather), 150);
  });
  showCredits();

  // The particles rest while the program says it is idle (its window hidden or without the
  // focus for long) and while the page is hidden; the map still draws what changes.
  let programIdle = false;
  function restParticles() {
    const resting = programIdle || document.visibilityState === 'hidden';
    particles.pause(resting);
    if (resting && waitingRedraw) {
      waitingRedraw = false;
      repaint();
    }
  }
  document.addEventListener('visibilitychange', restParticles);

  return {
    particleSteps: () => particles.steps(),
    particlesResting: () => programIdle || document.visibilityState === 'hidden',
    // whether a step waits to run (none while they rest)
    particlesRunning: () => particles.running(),
    idle(value) {
      programIdle = !!value;
      restParticles();
    },
    // the map's frames drawn in a step of the particles
    redrawsInSteps: () => redrawsInSteps,
    // how the browser samples the map's canvas and the particles' ("pixelated" or "auto")
    sampling: () => ({
      map: getComputedStyle(map.getCanvas()).imageRendering,
      particles: onScreen ? getComputedStyle(particles.canvas).imageRendering : null,
    }),
    weather(command) {
      shown = command;
      whenStyled(drawWeather);
    },
    boatWind(command) {
      windShown = command;
      if (command.mode === 'off') {
        if (markerShown) marker.remove();
        markerShown = false;
        return;
      }
      const dark = command.dark;
      const night = styleOf().bubble;
      wind.element.style.background = night ? night.background : dark ? 'rgba(17, 24, 39, 0.85)' : 'rgba(255, 255, 255, 0.9)';
      wind.element.style.color = night ? night.text : dark ? '#f3f4f6' : '#0f172a';
      wind.element.style.boxShadow = command.mode !== 'bubble' ? 'none'
        : `0 1px 4px ${night ? night.shadow : 'rgba(0,0,0,0.35)'}`;
      wind.element.style.borderRadius = command.mode === 'bubble' ? '12px' : '4px';
      wind.arrow.setAttribute('fill', night ? night.arrow : dark ? '#93c5fd' : '#1d4ed8');
      // the arrow points where the wind blows, the text tells where it comes from
      wind.arrow.style.transform = `rotate(${(command.twd + 180) % 360}deg)`;
      const speed = knots(command.tws);
      wind.label.textContent = command.mode === 'bubble' ? `${speed} · ${bearing(command.twd)}` : speed;
      marker.setLngLat([command.lon, command.lat]);
      if (!markerShown) marker.addTo(map);
      markerShown = true;
    },
    // Draws the weather, the boat's wind, the credits and the pictures again in the page's style.
    restyle() {
      showCredits();
      showLegend(shown && shown.active ? shown.layer : null);
      if (windShown) this.boatWind(windShown);
      whenStyled(() => {
        if (shown && shown.active) drawWeather();
        for (const id of Object.keys(pictures)) drawImage(id);
      });
    },
    imageOverlay(image) {
      pictures[image.id] = image;
      showCredits();
      whenStyled(() => pictures[image.id] === image && drawImage(image.id));
    },
    clearImageOverlay(id) {
      delete pictures[id];
      showCredits();
      whenStyled(() => {
        if (!pictures[id]) removeLayer('image:' + id);
      });
    },
  };
}

// The page commands of the weather and their checks; the page keeps what it was last told so
// the program's tests can read it back, drawn or not.
export function weatherCommands(state, drawing, post) {
  const isNumber = (x) => typeof x === 'number' && Number.isFinite(x);
  state.weather = null;
  state.boatWind = null;
  state.imageOverlays = {};
  return {
    weather(args) {
      const layer = Object.prototype.hasOwnProperty.call(weatherLayerUnits, args.layer) ? args.layer : 'wind';
      const command = {
        active: args.active === true && isNumber(args.time) && typeof args.model === 'string',
        layer,
        particles: args.particles === true,
        model: typeof args.model === 'string' ? args.model : '',
        time: isNumber(args.time) ? args.time : null,
      };
      state.weather = args;
      const draw = drawing();
      if (draw) draw.weather(command);
      else post({ type: 'weatherStatus', ready: false });
      return true;
    },
    boatWind(args) {
      const mode = ['arrow', 'bubble'].includes(args.mode) ? args.mode : 'off';
      const placed = [args.lat, args.lon, args.twd, args.tws].every(isNumber) && Math.abs(args.lat) <= 90;
      const command = placed ? { mode, dark: args.dark === true, lat: args.lat, lon: args.lon, twd: args.twd, tws: args.tws }
        : { mode: 'off', dark: args.dark === true };
      state.boatWind = command;
      const draw = drawing();
      if (draw) draw.boatWind(command);
      return true;
    },
    imageOverlay(args) {
      const bounds = [args.south, args.west, args.north, args.east];
      if (typeof args.id !== 'string' || typeof args.url !== 'string' || !bounds.every(isNumber)
        || args.south >= args.north || args.west >= args.east) return false;
      let url;
      try {
        url = new URL(args.url, window.location.href);
      } catch (e) {
        return false;
      }
      // pictures come from the page's own origin, which forwards them to the account server
      if (url.origin !== window.location.origin) return false;
      const image = {
        id: args.id, url: url.href, south: args.south, west: args.west, north: args.north, east: args.east,
        opacity: isNumber(args.opacity) ? Math.min(Math.max(args.opacity, 0), 1) : 1,
        attribution: typeof args.attribution === 'string' ? args.attribution : '',
      };
      state.imageOverlays[args.id] = image;
      const draw = drawing();
      if (draw) draw.imageOverlay(image);
      return true;
    },
    clearImageOverlay(args) {
      if (typeof args.id !== 'string') return false;
      delete state.imageOverlays[args.id];
      const draw = drawing();
      if (draw) draw.clearImageOverlay(args.id);
      return true;
    },
  };
}
