// Drawing with MapLibre GL: the sea as the background, the land from the coastline data set,
// and one source per overlay with its fill, line and point layers, stacked by the overlay's z.
import maplibregl from 'maplibre-gl';
import { createWeatherDrawing } from './weather-draw.js';
import { pointEvent, watchMap } from './events.js';

const overlayColor = '#d9480f';
// The background in each theme of the program; night red keeps the screen dim and red so that
// eyes stay used to the dark.
const themes = {
  light: { sea: '#a7c8de', land: '#efe9dc', coast: '#8a9aa6' },
  dark: { sea: '#10222f', land: '#2a3138', coast: '#5b6a75' },
  nightRed: { sea: '#0d0101', land: '#240604', coast: '#6a1a12' },
};

export function themeColors(name) {
  return themes[name] || themes.light;
}

// The boat and AIS marks are coloured circles; every other "icon" names one of the page's images.
const circleIcons = ['boat', 'boat-shadow', 'ais', 'ais-stale'];
const drawnIcon = ['all', ['has', 'icon'],
  ['!', ['in', ['to-string', ['get', 'icon']], ['literal', circleIcons]]]];

function overlayLayers(id, source) {
  const color = ['coalesce', ['get', 'color'], overlayColor];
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
      id: source + ':line', type: 'line', source,
      filter: ['in', ['geometry-type'], ['literal', ['LineString', 'Polygon']]],
      paint: {
        'line-color': color,
        'line-width': ['coalesce', ['get', 'width'], 2],
        'line-opacity': ['coalesce', ['get', 'opacity'], 1],
      },
    },
    {
      id: source + ':point', type: 'circle', source,
      filter: ['all', ['==', ['geometry-type'], 'Point'], ['!', drawnIcon]],
      paint: {
        'circle-color': ['match', ['get', 'icon'], 'boat', '#1864ab', 'boat-shadow', '#868e96',
          'ais', '#2b8a3e', 'ais-stale', '#adb5bd', color],
        'circle-radius': ['match', ['get', 'icon'], 'boat', 8, 'boat-shadow', 8,
          ['coalesce', ['get', 'radius'], 5]],
        'circle-stroke-color': '#ffffff',
        'circle-stroke-width': 1.5,
        'circle-opacity': ['coalesce', ['get', 'opacity'], 1],
      },
    },
    {
      id: source + ':icon', type: 'symbol', source,
      filter: ['all', ['==', ['geometry-type'], 'Point'], drawnIcon],
      layout: {
        'icon-image': ['get', 'icon'],
        'icon-size': ['coalesce', ['get', 'size'], 1],
        'icon-rotate': ['coalesce', ['get', 'rotation'], 0],
        'icon-rotation-alignment': 'map',
        'icon-allow-overlap': true,
        'icon-ignore-placement': true,
      },
      paint: { 'icon-opacity': ['coalesce', ['get', 'opacity'], 1] },
    },
  ];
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

export function createMap(container, landFeatures, state, post) {
  const { sea, land: landColor, coast } = themeColors(state.config.theme);
  const map = new maplibregl.Map({
    container,
    center: state.camera.center,
    zoom: state.camera.zoom,
    bearing: state.camera.bearing,
    attributionControl: false,
    style: {
      version: 8,
      sources: { land: { type: 'geojson', data: landFeatures } },
      layers: [
        { id: 'sea', type: 'background', paint: { 'background-color': sea } },
        { id: 'land', type: 'fill', source: 'land', paint: { 'fill-color': landColor } },
        { id: 'coast', type: 'line', source: 'land', paint: { 'line-color': coast, 'line-width': 0.8 } },
      ],
    },
  });
  const zOf = {};
  let loaded = false;
  const queued = [];
  map.on('load', () => {
    loaded = true;
    for (const step of queued.splice(0)) step();
  });
  watchMap(map, post);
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
      .flatMap((id) => overlayLayers(id, 'overlay:' + id).map((layer) => layer.id))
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
  const weather = createWeatherDrawing(map, post);

  function remove(id) {
    const source = 'overlay:' + id;
    for (const layer of overlayLayers(id, source)) if (map.getLayer(layer.id)) map.removeLayer(layer.id);
    if (map.getSource(source)) map.removeSource(source);
    delete zOf[id];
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
      whenLoaded(() => {
        const source = 'overlay:' + id;
        if (map.getSource(source) && zOf[id] === z) {
          map.getSource(source).setData(data);
          return;
        }
        remove(id);
        const before = firstLayerAbove(z);
        map.addSource(source, { type: 'geojson', data });
        for (const layer of overlayLayers(id, source)) map.addLayer(layer, before);
        zOf[id] = z;
      });
    },
    clearOverlay(id) {
      whenLoaded(() => remove(id));
    },
    camera(camera, animated) {
      const options = { center: camera.center, zoom: camera.zoom, bearing: camera.bearing };
      if (animated) map.easeTo(options);
      else map.jumpTo(options);
    },
    readCamera() {
      const c = map.getCenter();
      return { center: [c.lng, c.lat], zoom: map.getZoom(), bearing: map.getBearing() };
    },
    theme(name) {
      const colors = themeColors(name);
      whenLoaded(() => {
        map.setPaintProperty('sea', 'background-color', colors.sea);
        map.setPaintProperty('land', 'fill-color', colors.land);
        map.setPaintProperty('coast', 'line-color', colors.coast);
      });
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
      map.fitBounds([[west, south], [east, north]], options);
    },
  };
}
