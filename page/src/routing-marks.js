// The routing map's own marks. Its playback boat ("boat" in an "rt-" overlay) is a hull seen from
// above, bow up, so that the feature's "rotation" turns it along the track; the other maps keep
// their boat as a round mark.

// Whether an overlay belongs to the routing map.
export function routingOverlay(id) {
  return typeof id === 'string' && id.startsWith('rt-');
}

// The round marks of an overlay: the routing map draws its boat as an image instead.
export function roundIcons(id, circleIcons) {
  return routingOverlay(id) ? circleIcons.filter((name) => name !== 'boat') : circleIcons;
}

// A hull 14 wide and 26 long in a 32 square, bow towards the top, in the boat's colour with a
// rim of the background so that it reads on the routes it sails.
const boatImage = (style) => (ctx) => {
  ctx.beginPath();
  ctx.moveTo(16, 3);
  ctx.bezierCurveTo(22, 9, 23, 17, 22, 29);
  ctx.lineTo(10, 29);
  ctx.bezierCurveTo(9, 17, 10, 9, 16, 3);
  ctx.closePath();
  ctx.fillStyle = style.boat;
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

// The painter of the boat's image, or null for another name.
export function routingPainter(name, style) {
  return name === 'boat' ? { height: 32, paint: boatImage(style) } : null;
}
