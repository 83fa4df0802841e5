// What the page reports of the map to the program, and the "project" call. The events carry
// plain numbers only; a point's longitude goes as "lon" and again as "lng".

// Events the program's tests may post as if a hand had made them on the map.
export const testEventTypes = ['tap', 'dragEnd', 'longPress', 'dragging', 'camera', 'userMove', 'styleLoaded'];

// A point event: its type, "lat", "lon" and "lng", and its other members.
export function pointEvent(type, lngLat, extra) {
  return Object.assign({ type, lat: lngLat.lat, lon: lngLat.lng, lng: lngLat.lng }, extra || {});
}

// The camera as the program reads it: whether the user's hand moved it ("user"), centre, zoom,
// bearing, the view's size and its bounds.
export function cameraEvent(map, user) {
  const c = map.getCenter();
  const b = map.getBounds();
  const canvas = map.getCanvas();
  return {
    type: 'camera',
    user: !!user,
    lat: c.lat,
    lon: c.lng,
    zoom: map.getZoom(),
    bearing: map.getBearing(),
    width: canvas.clientWidth,
    height: canvas.clientHeight,
    south: b.getSouth(),
    west: b.getWest(),
    north: b.getNorth(),
    east: b.getEast(),
  };
}

// Reports the camera after each move, a move made by the user's hand, and each style load. A
// move is the user's when a hand started it or ended it (a drag that outlasts an ease the program
// began); its camera event says so with "user": true, the program's own moves with false.
export function watchMap(map, post) {
  let byHand = false;
  map.on('movestart', (e) => {
    byHand = !!(e && e.originalEvent);
    if (byHand) post({ type: 'userMove' });
  });
  map.on('moveend', (e) => {
    const user = byHand || !!(e && e.originalEvent);
    byHand = false;
    post(cameraEvent(map, user));
  });
  map.on('style.load', () => post({ type: 'styleLoaded' }));
}

// Moves the map by (dx, dy) CSS pixels as a hand's drag does, the pointer event passed along, for
// the program's tests of what a user's move reports.
export function handMove(map, dx, dy) {
  const originalEvent = new MouseEvent('mousemove');
  map.panBy([dx, dy], { duration: 0 }, { originalEvent });
}

const tileSize = 512;

// Web Mercator pixel of (lat, lon) at `zoom`, from the world's top left corner.
function worldPixel(lat, lon, zoom) {
  const scale = tileSize * Math.pow(2, zoom);
  const clamped = Math.max(-85.051129, Math.min(85.051129, lat));
  const s = Math.sin((clamped * Math.PI) / 180);
  return [((lon + 180) / 360) * scale, (0.5 - Math.log((1 + s) / (1 - s)) / (4 * Math.PI)) * scale];
}

// Latitude of a Web Mercator pixel row at `zoom`.
function rowLatitude(y, zoom) {
  const scale = tileSize * Math.pow(2, zoom);
  return (Math.atan(Math.sinh(Math.PI * (1 - (2 * y) / scale))) * 180) / Math.PI;
}

// The four sides of a "fitBounds" padding: a number for all, or {top, bottom, left, right}.
function paddingSides(padding) {
  if (typeof padding === 'number' && isFinite(padding)) return { top: padding, bottom: padding, left: padding, right: padding };
  const side = (v) => (typeof v === 'number' && isFinite(v) ? v : 0);
  if (padding && typeof padding === 'object') {
    return { top: side(padding.top), bottom: side(padding.bottom), left: side(padding.left), right: side(padding.right) };
  }
  return { top: 40, bottom: 40, left: 40, right: 40 };
}

// The camera that "fitBounds" leads to, north up, on a view of `view`'s size: what the page keeps
// without a drawn map. Null when the box is not four finite numbers.
export function fittedCamera(args, view) {
  const bounds = Array.isArray(args.bounds) ? args.bounds : [args.south, args.west, args.north, args.east];
  if (bounds.length !== 4 || bounds.some((v) => typeof v !== 'number' || !isFinite(v))) return null;
  const [south, west, north, east] = bounds;
  const pad = paddingSides(args.padding);
  const [x0, y0] = worldPixel(north, west, 0);
  const [x1, y1] = worldPixel(south, east, 0);
  const width = Math.max(1, view.width - pad.left - pad.right);
  const height = Math.max(1, view.height - pad.top - pad.bottom);
  const scale = Math.min(width / Math.max(x1 - x0, 1e-9), height / Math.max(y1 - y0, 1e-9));
  let zoom = Math.min(22, Math.max(0, Math.log2(scale)));
  if (typeof args.maxZoom === 'number') zoom = Math.min(zoom, args.maxZoom);
  // the box's middle sits in the middle of the padded view
  const k = Math.pow(2, zoom);
  const cx = (x0 + x1) / 2 + (pad.right - pad.left) / 2 / k;
  const cy = (y0 + y1) / 2 + (pad.bottom - pad.top) / 2 / k;
  return { center: [(cx / tileSize) * 360 - 180, rowLatitude(cy, 0)], zoom, bearing: 0 };
}

// "project": each [lat, lon] of args.points as [x, y] on the map view. Without a drawn map the
// page computes it from the camera it keeps, north up, on a view of the window's size.
export function project(args, map, camera, view) {
  const points = Array.isArray(args.points) ? args.points : [];
  return points.map((point) => {
    if (!Array.isArray(point) || typeof point[0] !== 'number' || typeof point[1] !== 'number') return null;
    const [lat, lon] = point;
    if (map) {
      const p = map.project([lon, lat]);
      return [p.x, p.y];
    }
    const [cx, cy] = worldPixel(camera.center[1], camera.center[0], camera.zoom);
    const [px, py] = worldPixel(lat, lon, camera.zoom);
    return [px - cx + view.width / 2, py - cy + view.height / 2];
  });
}
