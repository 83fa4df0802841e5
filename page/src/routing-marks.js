// The hull boat of the routing and race maps. The routing map's playback boat ("boat" in an "rt-"
// overlay) and the race's boats ("boat" in a "regatta-" overlay) are a hull seen from above, bow
// up, so that the feature's "rotation" turns it along its course; a race boat is painted in its
// feature's "color" ("boat|<colour>", draw.js). The other maps keep their boat as a round mark.
import { tintOf } from './style.js';

// Whether an overlay draws its boat as a hull.
export function hullOverlay(id) {
  return typeof id === 'string' && (id.startsWith('rt-') || id.startsWith('regatta-'));
}

// The round marks of an overlay: the hull maps draw their boat as an image instead.
export function roundIcons(id, circleIcons) {
  return hullOverlay(id) ? circleIcons.filter((name) => name !== 'boat') : circleIcons;
}

// A hull 14 wide and 26 long in a 32 square, bow towards the top, in the boat's colour with a
// rim of the background so that it reads on the routes it sails.
const boatImage = (color, style) => (ctx) => {
  ctx.beginPath();
  ctx.moveTo(16, 3);
  ctx.bezierCurveTo(22, 9, 23, 17, 22, 29);
  ctx.lineTo(10, 29);
  ctx.bezierCurveTo(9, 17, 10, 9, 16, 3);
  ctx.closePath();
  ctx.fillStyle = color;
  ctx.strokeStyle = style.stroke;
  ctx.lineWidth = 2;
  ctx.lineJoin = 'round';
  ctx.fill();
  ctx.stroke();
  ctx.beginPath();
  ctx.arc(16, 18, 2.5, 0, 2 * Math.PI);
  ctx.fillStyle = style.stroke;
  ctx.fill();
};

// A race's mark: a buoy seen from above in its colour, rimmed, with a ring of the background.
const markImage = (color, style) => (ctx) => {
  ctx.beginPath();
  ctx.arc(16, 16, 9, 0, 2 * Math.PI);
  ctx.fillStyle = color;
  ctx.strokeStyle = style.stroke;
  ctx.lineWidth = 2.5;
  ctx.fill();
  ctx.stroke();
  ctx.beginPath();
  ctx.arc(16, 16, 4, 0, 2 * Math.PI);
  ctx.strokeStyle = style.stroke;
  ctx.lineWidth = 1.5;
  ctx.stroke();
};

// The painter of the hull's or the mark's image, or null for another name.
export function routingPainter(name, style) {
  if (name === 'boat') return { height: 32, paint: boatImage(style.boat, style) };
  if (name === 'mark') return { height: 32, paint: markImage(style.overlay, style) };
  const hull = tintOf(name, 'boat');
  if (hull) return { height: 32, paint: boatImage(hull, style) };
  const mark = tintOf(name, 'mark');
  return mark ? { height: 32, paint: markImage(mark, style) } : null;
}
