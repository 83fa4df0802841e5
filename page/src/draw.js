// Drawing with MapLibre GL: the sea as the background, the land and its coast from the land tiles,
// and one source per overlay with its fill, line and point layers, stacked by the overlay's z.
import maplibregl from 'maplibre-gl';
import { createWeatherDrawing } from './weather-draw.js';
import { storedWeatherFor } from './offline.js';
import { handMove, pointEvent, watchMap } from './events.js';
import { styledData } from './style.js';
import { roundIcons } from './routing-marks.js';

// The boat, AIS, man-overboard and moment marks are coloured circles; every other "icon" names
// one of the page's images.
const circleIcons = ['boat', 'boat-shadow', 'ais', 'ais-stale', 'dot', 'mob', 'post'];
const drawnIconOf = (circles) => ['all', ['has', 'icon'],
  ['!', ['in', ['to-string', ['get', 'icon']], ['literal', circles]]]];

// The images painted in their feature's "color" (a logbook entry, a race's hull and marks, a
// course editor's handles): since
// MapLibre tints no bitmap, the colour is part of the image's name, "<icon>|<colour>", and the
// painters read it back (style.js tintOf). Without a colour the image is the icon's own.
const tintedIcons = ['entry', 'boat', 'mark', 'handle'];
const iconImage = ['case', ['all', ['in', ['to-string', ['get', 'icon']], ['literal', tintedIcons]], ['has', 'color']],
  ['concat', ['to-string', ['get', 'icon']], '|', ['to-string', ['get', 'color']]], ['get', 'icon']];

// A point with a label but neither icon nor radius is the label alone; a circle of a given radius
// carries its label on it; a mark's label hangs under the mark, but a dot's sits above it, so
// that a dot on a mark (the estimate of a man overboard on the point of the fall) keeps both
// labels readable.
const labelOnly = ['all', ['has', 'label'], ['!', ['has', 'radius']], ['!', ['has', 'icon']]];
const isDot = ['==', ['get', 'icon'], 'dot'];
const isLine = ['==', ['geometry-type'], 'LineString'];
const isOutline = ['in', ['geometry-type'], ['literal', ['LineString', 'Polygon']]];
const labelPrefix = 'label|';
const dashed = ['==', ['get', 'dashed'], true];

// Overlays whose labels show whatever they cover: the man overboard's. Their marks lie under
// the boat at the alert, so their labels go beside the marks, clear of the boat's own mark: the
// point of the fall's to its right, the estimate's to its left, apart while the two points meet.
// A feature's "labelSide" ("east" or "west", away from an anchor watch's symbol) puts both on
// that side instead, the estimate's just above the marks' line and the fall's just below.
function alwaysLabelled(id) {
  return id.startsWith('mob');
}
const sideLabelGap = 22;
const sideLabelAnchor = ['match', ['get', 'labelSide'],
  'east', ['case', isDot, 'bottom-left', 'top-left'],
  'west', ['case', isDot, 'bottom-right', 'top-right'],
  ['case', isDot, 'right', ['has', 'icon'], 'left', 'center']];
const sideLabelOffset = ['match', ['get', 'labelSide'],
  'east', ['case', isDot, ['literal', [sideLabelGap, -2]], ['literal', [sideLabelGap, 2]]],
  'west', ['case', isDot, ['literal', [-sideLabelGap, -2]], ['literal', [-sideLabelGap, 2]]],
  ['case', isDot, ['literal', [-sideLabelGap, 0]], ['has', 'icon'], ['literal', [sideLabelGap, 0]], ['literal', [0, 0]]]];

function overlayLayers(id, source, style) {
  const drawnIcon = drawnIconOf(roundIcons(id, circleIcons));
  const color = ['coalesce', ['get', 'color'], style.overlay];
  const width = ['coalesce', ['get', 'width'], 2];
  const linePaint = { 'line-color': color, 'line-width': width, 'line-opacity': ['coalesce', ['get', 'opacity'], 1] };
  return [
    {
      id: source + ':fill', type: 'fill', source,
      filter: ['==', ['geometry-type'], 'Polygon'],
      paint: {
        'fill-color': ['coalesce', ['get', 'fillColor'], color],
        'fill-opacity': ['coalesce', ['get', 'fillOpacity'], 0.25],
      },
    },
    {
      // a border under the line in the background's opposite, so it reads on any background
      id: source + ':casing', type: 'line', source,
      filter: ['all', isLine, ['==', ['get', 'casing'], true]],
      paint: { 'line-color': style.casing, 'line-width': ['+', width, 3], 'line-opacity': 0.9 },
    },
    {
      id: source + ':line', type: 'line', source,
      filter: ['all', isOutline, ['!', dashed]],
      paint: linePaint,
    },
    {
      // MapLibre 3 takes no per-feature dash pattern: dashed lines get a layer of their own
      id: source + ':dashed', type: 'line', source,
      filter: ['all', isOutline, dashed],
      paint: { ...linePaint, 'line-dasharray': [3, 2] },
    },
    {
      id: source + ':point', type: 'circle', source,
      filter: ['all', ['==', ['geometry-type'], 'Point'], ['!', drawnIcon], ['!', labelOnly]],
      paint: {
        'circle-color': ['match', ['get', 'icon'], 'boat', style.boat, 'boat-shadow', style.boatShadow,
          'ais', style.ais, 'ais-stale', style.aisStale, 'post', style.post, color],
        // a man overboard's mark may be given a radius: the point of the fall, larger than the
        // boat's dot that lies on it at the alert, shows as a ring around it
        'circle-radius': ['match', ['get', 'icon'], 'boat', 8, 'boat-shadow', 8, 'mob', ['coalesce', ['get', 'radius'], 9],
          'post', 7, 'dot', 6,
          ['coalesce', ['get', 'radius'], 5]],
        'circle-stroke-color': ['match', ['get', 'icon'], 'mob', style.mobStroke, style.stroke],
        'circle-stroke-width': style.mobStrokeWidth
          ? ['match', ['get', 'icon'], 'mob', style.mobStrokeWidth, ['coalesce', ['get', 'stroke'], 1.5]]
          : ['coalesce', ['get', 'stroke'], 1.5],
        'circle-opacity': ['coalesce', ['get', 'opacity'], 1],
      },
    },
    {
      id: source + ':icon', type: 'symbol', source,
      filter: ['all', ['==', ['geometry-type'], 'Point'], drawnIcon],
      layout: {
        'icon-image': iconImage,
        'icon-size': ['coalesce', ['get', 'size'], 1],
        'icon-rotate': ['coalesce', ['get', 'rotation'], 0],
        'icon-rotation-alignment': 'map',
        'icon-allow-overlap': true,
        'icon-ignore-placement': true,
      },
      paint: { 'icon-opacity': ['coalesce', ['get', 'opacity'], 1] },
    },
    {
      // the map has no font server: each label is an image drawn on demand (see labelImage)
      id: source + ':label', type: 'symbol', source,
      filter: ['all', ['==', ['geometry-type'], 'Point'], ['has', 'label']],
      layout: {
        'icon-image': ['concat', labelPrefix, ['coalesce', ['get', 'labelColor'], style.label], '|',
          ['to-string', ['coalesce', ['get', 'labelSize'], 12]], '|', ['to-string', ['get', 'label']]],
        'icon-anchor': alwaysLabelled(id) ? sideLabelAnchor
          : ['case', isDot, 'bottom', ['has', 'icon'], 'top', 'center'],
        'icon-offset': alwaysLabelled(id) ? sideLabelOffset
          : ['case', isDot, ['literal', [0, -10]], ['has', 'icon'], ['literal', [0, 14]], ['literal', [0, 0]]],
        // labels give way to one another, so that close waypoints and AIS targets stay readable;
        // a man overboard's labels always show
        'icon-allow-overlap': alwaysLabelled(id),
        'icon-ignore-placement': alwaysLabelled(id),
        'icon-padding': 2,
      },
    },
  ];
}

// The image of a label named "label|<colour>|<size>|<text>": the text in its colour, with a halo
// of the background unless the text is a letter drawn on its mark.
function labelImage(name, ratio, style) {
  const [, color, sizeText, ...rest] = name.split('|');
  const text = rest.join('|');
  const size = Math.min(Math.max(Number(sizeText) || 12, 6), 48) * ratio;
  const canvas = document.createElement('canvas');
  const ctx = canvas.getContext('2d');
  const font = `600 ${size}px "DejaVu Sans", sans-serif`;
  ctx.font = font;
  const onMark = /^#fff(fff)?$/i.test(color) || color.toLowerCase() === style.onMark.toLowerCase();
  const halo = onMark ? 0 : Math.ceil(3 * ratio);
  canvas.width = Math.max(1, Math.ceil(ctx.measureText(text).width) + 2 * halo + 2);
  canvas.height = Math.ceil(size * 1.3) + 2 * halo;
  ctx.font = font;
  ctx.textBaseline = 'middle';
  ctx.textAlign = 'center';
  const x = canvas.width / 2;
  const y = canvas.height / 2;
  if (halo) {
    ctx.lineJoin = 'round';
    ctx.lineWidth = 2 * halo;
    ctx.strokeStyle = style.halo;
    ctx.strokeText(text, x, y);
  }
  ctx.fillStyle = color;
  ctx.fillText(text, x, y);
  return ctx.getImageData(0, 0, canvas.width, canvas.height);
}

// Long presses (held still for 600 ms, or the context click) and drags of draggable points.
function watchHand(map, post) {
  let press = null;
  let drag = null;
  let longPressed = false;
  const canvas = map.getCanvasContainer();
  const cancelPress = () => {
    if (press) clearTimeout(press.timer);
    press = null;
  };
  map.on('mousedown', (e) => {
    cancelPress();
    longPressed = false;
    const draggable = map.queryRenderedFeatures(e.point)
      .find((f) => f.properties && f.properties.draggable === true && typeof f.properties.id === 'string');
    if (draggable) {
      e.preventDefault();
      drag = { id: draggable.properties.id, overlay: draggable.source.replace(/^overlay:/, ''), moved: false };
      canvas.style.cursor = 'grabbing';
      return;
    }
    const at = e.point;
    press = {
      at,
      timer: setTimeout(() => {
        const ll = map.unproject(at);
        press = null;
        longPressed = true;
        post(pointEvent('longPress', ll));
      }, 600),
    };
  });
  map.on('mousemove', (e) => {
    if (drag) {
      drag.moved = true;
      post(pointEvent('dragging', e.lngLat, { id: drag.id, overlay: drag.overlay }));
    }
    if (press && Math.hypot(e.point.x - press.at.x, e.point.y - press.at.y) > 6) cancelPress();
  });
  map.on('mouseup', (e) => {
    cancelPress();
    if (!drag) return;
    const done = drag;
    drag = null;
    canvas.style.cursor = '';
    if (done.moved) post(pointEvent('dragEnd', e.lngLat, { id: done.id, overlay: done.overlay }));
  });
  map.on('dragstart', cancelPress);
  map.on('contextmenu', (e) => post(pointEvent('longPress', e.lngLat)));
  return {
    pressed() {
      const was = longPressed;
      longPressed = false;
      return was;
    },
  };
}

// The images the page paints itself (labels, symbols, arrows), kept with their painters so that
// a new style repaints them in place.
function createPaintedImages(map) {
  const painters = new Map();
  return {
    add(id, paint, pixelRatio) {
      if (map.hasImage(id)) return;
      painters.set(id, paint);
      map.addImage(id, paint(), { pixelRatio });
    },
    repaint() {
      for (const [id, paint] of painters) {
        if (!map.hasImage(id)) {
          painters.delete(id);
          continue;
        }
        const image = paint();
        const held = map.getImage(id);
        // an image of another size (a label drawn before its font arrived) cannot be updated
        if (held && held.data && held.data.width === image.width && held.data.height === image.height) {
          map.updateImage(id, image);
        } else {
          const pixelRatio = held ? held.pixelRatio : 1;
          map.removeImage(id);
          map.addImage(id, image, { pixelRatio });
        }
      }
    },
  };
}

// New data for the GeoJSON sources the map has drawn, drawn in one frame once all their tiles
// have it. MapLibre draws the whole map when a source's worker has the data ("metadata",
// "content"), with the tiles it still has, then again as each batch of its tiles comes back: two
// or three frames where one shows the change, and in between a boat split across a tile's edge.
// Where WebGL draws in software each costs tens of milliseconds. So for sources given new data
// here, the map's update is left out for those events until the last tile of the last of them is
// back: the boat and the targets sent in the same second come in one frame. The source's own
// listeners reload its tiles all the same. A tile that never comes back (failed, dropped) draws
// the map a second later. `hold` runs a step whose own update (a camera jump) waits the same way
// while such data is on its way, so the boat and the view that follows it come in one frame too.
function quietDataChanges(map) {
  const update = map._update.bind(map);
  let skip = false;
  let holding = false;
  map._update = (updateStyle) => {
    const skipped = (skip || holding) && !updateStyle;
    skip = false;
    return skipped ? map : update(updateStyle);
  };
  let late = 0;
  map.on('render', () => clearTimeout(late));
  const lateRepaint = () => {
    clearTimeout(late);
    late = setTimeout(() => map.triggerRepaint(), 1000);
  };
  // the source fires before the map hears it, in the same call
  const quiet = () => {
    skip = true;
    queueMicrotask(() => { skip = false; });
    lateRepaint();
  };
  const reloading = (source) => {
    const cache = map.style && map.style.sourceCaches[source.id];
    return !!cache && Object.values(cache._tiles).some((tile) => tile.state === 'loading' || tile.state === 'reloading');
  };
  const waiting = new Map(); // source -> data changes whose "content" is to come
  const onItsWay = () => {
    for (const [source, left] of waiting) {
      if (map.getSource(source.id) !== source) waiting.delete(source); // removed with its overlay
      else if (left > 0 || reloading(source)) return true;
    }
    return false;
  };
  return {
    setData(source, data) {
      if (!waiting.has(source)) {
        source.on('data', (e) => {
          if (e.dataType !== 'source') return;
          const left = waiting.get(source) || 0;
          if (e.sourceDataType === 'metadata' || e.sourceDataType === 'content') {
            if (!left) return;
            quiet();
            if (e.sourceDataType === 'content') waiting.set(source, left - 1);
          } else if (e.tile && onItsWay()) {
            quiet();
          }
        });
        source.on('dataabort', () => waiting.set(source, Math.max(0, (waiting.get(source) || 0) - 1)));
      }
      waiting.set(source, (waiting.get(source) || 0) + 1);
      source.setData(data);
    },
    hold(step) {
      if (!onItsWay()) {
        step();
        return;
      }
      holding = true;
      try {
        step();
      } finally {
        holding = false;
      }
      lateRepaint();
    },
  };
}

// The land's fill: its polygons of an even level are water on the land (lakes, ponds).
function landFill(land, sea) {
  return ['case', ['==', ['%', ['coalesce', ['get', 'level'], 1], 2], 0], sea, land];
}

// The longest move of the camera drawn at once even when asked to ease (CSS pixels).
const SMALL_STEP_PX = 24;

// `styleOf()` gives the page's current style (style.js); restyle() draws everything in it again.
// The weather's particles are drawn as `particlePlan` says (weather-draw.js).
export function createMap(container, landSource, state, post, styleOf, particlePlan) {
  const { sea, land: landColor, coast } = styleOf();
  const map = new maplibregl.Map({
    container,
    center: state.camera.center,
    zoom: state.camera.zoom,
    bearing: state.camera.bearing,
    attributionControl: false,
    // labels show and hide at once: a fade draws the whole map again at every frame of it, after
    // each overlay the program sends
    fadeDuration: 0,
    style: {
      version: 8,
      sources: { land: landSource },
      layers: [
        { id: 'sea', type: 'background', paint: { 'background-color': sea } },
        // the detailed tiles hold the coast apart, as lines, and paint lakes over their land
        { id: 'land', type: 'fill', source: 'land', 'source-layer': 'land', filter: ['==', '$type', 'Polygon'], layout: { 'fill-sort-key': ['coalesce', ['get', 'level'], 1] }, paint: { 'fill-color': landFill(landColor, sea) } },
        { id: 'coast', type: 'line', source: 'land', 'source-layer': 'land', filter: ['any', ['==', '$type', 'LineString'], ['==', 'coast', 1]], paint: { 'line-color': coast, 'line-width': 0.8 } },
      ],
    },
  });
  const zOf = {};
  const drawn = {}; // each overlay's data as the program sent it
  const quiet = quietDataChanges(map);
  // the frames drawn, and how many had been drawn when the map last came to rest
  const frames = { drawn: 0, atRest: 0 };
  map.on('render', () => { frames.drawn += 1; });
  map.on('idle', () => { frames.atRest = frames.drawn; });
  // Overlays wait for the style only: the map's "load" waits for the land too, a large file
  let loaded = false;
  const queued = [];
  map.on('style.load', () => {
    loaded = true;
    for (const step of queued.splice(0)) step();
  });
  watchMap(map, post);
  // The program's last framing, made again each time the view changes size until a hand or the
  // program's own camera moves the map: a fit asked for before the view is laid out (no height
  // yet, or less than its padding) would leave the boats off the centre of the view it gets.
  let framing = null;
  map.on('movestart', (e) => {
    if (e && e.originalEvent) framing = null;
  });
  map.on('resize', () => {
    if (framing) map.fitBounds(framing.bounds, Object.assign({}, framing.options, { animate: false }));
  });
  const images = createPaintedImages(map);
  map.on('styleimagemissing', (e) => {
    if (!e.id.startsWith(labelPrefix)) return;
    const ratio = window.devicePixelRatio || 1;
    images.add(e.id, () => labelImage(e.id, ratio, styleOf()), ratio);
  });
  const hand = watchHand(map, post);
  map.on('click', (e) => {
    // the release that ends a long press is no tap
    if (hand.pressed()) return;
    post({ type: 'click', lat: e.lngLat.lat, lon: e.lngLat.lng });
    post(pointEvent('tap', e.lngLat, { hits: hitsAt(e.point) }));
  });
  // The drawn features under a point, topmost overlay first, as {overlay, id}.
  function hitsAt(point) {
    const layers = Object.keys(zOf).sort((a, b) => zOf[b] - zOf[a])
      .flatMap((id) => overlayLayers(id, 'overlay:' + id, styleOf()).map((layer) => layer.id))
      .filter((id) => map.getLayer(id));
    if (!layers.length) return [];
    const box = [[point.x - 4, point.y - 4], [point.x + 4, point.y + 4]];
    const seen = new Set();
    const hits = [];
    for (const f of map.queryRenderedFeatures(box, { layers })) {
      const overlay = f.source.replace(/^overlay:/, '');
      const id = f.properties && f.properties.id;
      if (typeof id !== 'string' || seen.has(overlay + '|' + id)) continue;
      seen.add(overlay + '|' + id);
      hits.push({ overlay, id });
    }
    return hits;
  }
  const whenLoaded = (step) => (loaded ? step() : queued.push(step));
  const smallStep = (camera) => {
    if (map.isMoving() || Math.abs(camera.zoom - map.getZoom()) > 1e-6) return false;
    if (Math.abs(((camera.bearing - map.getBearing() + 540) % 360) - 180) > 1e-3) return false;
    const from = map.project(map.getCenter());
    const to = map.project(camera.center);
    return Math.hypot(to.x - from.x, to.y - from.y) <= SMALL_STEP_PX;
  };
  const weather = createWeatherDrawing(map, post, styleOf, images, particlePlan, storedWeatherFor);

  function remove(id) {
    const source = 'overlay:' + id;
    for (const layer of overlayLayers(id, source, styleOf())) if (map.getLayer(layer.id)) map.removeLayer(layer.id);
    if (map.getSource(source)) map.removeSource(source);
    delete zOf[id];
    delete drawn[id];
  }
  function add(id, z, data) {
    const source = 'overlay:' + id;
    if (map.getSource(source) && zOf[id] === z) {
      quiet.setData(map.getSource(source), styledData(data, styleOf()));
      drawn[id] = data;
      return;
    }
    remove(id);
    const before = firstLayerAbove(z);
    map.addSource(source, { type: 'geojson', data: styledData(data, styleOf()) });
    for (const layer of overlayLayers(id, source, styleOf())) map.addLayer(layer, before);
    zOf[id] = z;
    drawn[id] = data;
  }
  function firstLayerAbove(z) {
    const above = Object.keys(zOf).filter((other) => zOf[other] > z).sort((a, b) => zOf[a] - zOf[b]);
    return above.length ? 'overlay:' + above[0] + ':fill' : undefined;
  }

  return {
    weather,
    // Runs a step on the MapLibre map once its style is loaded (layers of other modules).
    style(step) {
      whenLoaded(() => step(map));
    },
    setOverlay(id, z, data) {
      whenLoaded(() => add(id, z, data));
    },
    clearOverlay(id) {
      whenLoaded(() => remove(id));
    },
    // A move of a few pixels at the same zoom and bearing (following the boat) jumps: eased, it
    // would draw the whole map at each frame of half a second for a step the eye hardly sees.
    camera(camera, animated) {
      framing = null;
      const options = { center: camera.center, zoom: camera.zoom, bearing: camera.bearing };
      if (animated && !smallStep(camera)) map.easeTo(options);
      else quiet.hold(() => map.jumpTo(options));
    },
    // Turns the map where it stands: a view the user moved or framed keeps its place.
    rotate(bearing, animated) {
      if (animated) map.easeTo({ bearing });
      else map.setBearing(bearing);
    },
    // A [lon, lat] position's point on the view, in CSS pixels.
    project(lonLat) {
      return map.project(lonLat);
    },
    handMove(dx, dy) {
      handMove(map, dx, dy);
    },
    readCamera() {
      const c = map.getCenter();
      return { center: [c.lng, c.lat], zoom: map.getZoom(), bearing: map.getBearing() };
    },
    // The page's style changed: the map is drawn again in it where it stands, without a reload.
    restyle() {
      whenLoaded(() => {
        const style = styleOf();
        map.setPaintProperty('sea', 'background-color', style.sea);
        map.setPaintProperty('land', 'fill-color', landFill(style.land, style.sea));
        map.setPaintProperty('coast', 'line-color', style.coast);
        // each overlay keeps its source and layers: only the style's colours and the data's night
        // colours change, so what is drawn stays on screen until the worker has the new data
        // (removing and adding the sources left the routes blank for seconds)
        for (const id of Object.keys(zOf)) {
          const source = 'overlay:' + id;
          for (const layer of overlayLayers(id, source, style)) {
            if (!map.getLayer(layer.id)) continue;
            for (const [key, value] of Object.entries(layer.paint || {})) map.setPaintProperty(layer.id, key, value);
            for (const [key, value] of Object.entries(layer.layout || {})) map.setLayoutProperty(layer.id, key, value);
          }
          if (map.getSource(source)) quiet.setData(map.getSource(source), styledData(drawn[id], style));
        }
        images.repaint();
        weather.restyle();
      });
    },
    // The colours the drawn map paints with, layer by layer, for the program's tests.
    paints() {
      if (!loaded) return null;
      return map.getStyle().layers.map((layer) => ({ id: layer.id, type: layer.type, paint: layer.paint || {} }));
    },
    // The frames drawn so far, when the map last came to rest and the weather particles' steps,
    // for the program's tests.
    frames() {
      return { ...frames, particleSteps: weather.particleSteps(), inParticleSteps: weather.redrawsInSteps() };
    },
    // How the browser samples the map's canvas and the particles' as it composes the page.
    sampling() {
      return weather.sampling();
    },
    padding(padding) {
      map.setPadding(padding);
    },
    fitBounds(args) {
      const bounds = Array.isArray(args.bounds) ? args.bounds : [args.south, args.west, args.north, args.east];
      if (bounds.length !== 4 || bounds.some((v) => typeof v !== 'number' || !isFinite(v))) return;
      const [south, west, north, east] = bounds;
      const options = { padding: args.padding || 40, animate: !!args.animated };
      if (typeof args.maxZoom === 'number') options.maxZoom = args.maxZoom;
      framing = { bounds: [[west, south], [east, north]], options };
      map.fitBounds(framing.bounds, options);
    },
  };
}
