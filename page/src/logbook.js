// The marks of an outing's trace map: "start" and "finish" at the ends of the track, and
// "entry", a journal entry's marker in its category's colour. Painted on a canvas 32 wide, on
// demand, in the page's style (style.js). An entry's colour is part of its image's name, since
// MapLibre tints no bitmap: draw.js asks for "entry|<colour>" with the feature's "color".
import { tintOf } from './style.js';

const startColor = '#2f9e44';
const finishColor = '#e8590c';

function disc(ctx, color, rim, radius) {
  ctx.beginPath();
  ctx.arc(16, 16, radius, 0, 2 * Math.PI);
  ctx.fillStyle = color;
  ctx.strokeStyle = rim;
  ctx.lineWidth = 2.5;
  ctx.fill();
  ctx.stroke();
}

// A disc with a triangle pointing the way the outing went.
const startImage = (style) => (ctx) => {
  disc(ctx, style.color(startColor), style.stroke, 10);
  ctx.beginPath();
  ctx.moveTo(13, 10.5);
  ctx.lineTo(21.5, 16);
  ctx.lineTo(13, 21.5);
  ctx.closePath();
  ctx.fillStyle = style.stroke;
  ctx.fill();
};

// A disc with a chequered flag.
const finishImage = (style) => (ctx) => {
  disc(ctx, style.color(finishColor), style.stroke, 10);
  ctx.fillStyle = style.stroke;
  ctx.fillRect(11.5, 9.5, 1.6, 13);
  for (let row = 0; row < 3; row += 1) {
    for (let col = 0; col < 3; col += 1) {
      if ((row + col) % 2 === 0) ctx.fillRect(13.1 + col * 2.6, 9.5 + row * 2.4, 2.6, 2.4);
    }
  }
  ctx.strokeStyle = style.stroke;
  ctx.lineWidth = 0.8;
  ctx.strokeRect(13.1, 9.5, 7.8, 7.2);
};

// A smaller disc in the category's colour with a light rim and a dot, so close entries stay apart.
const entryImage = (color, style) => (ctx) => {
  disc(ctx, color, style.stroke, 7.5);
  ctx.beginPath();
  ctx.arc(16, 16, 2.2, 0, 2 * Math.PI);
  ctx.fillStyle = style.stroke;
  ctx.fill();
};

/** The painter of a logbook mark in `style`, or null for a name it does not cover. */
export function logbookPainter(name, style) {
  if (name === 'start') return { height: 32, paint: startImage(style) };
  if (name === 'finish') return { height: 32, paint: finishImage(style) };
  if (name === 'entry') return { height: 32, paint: entryImage(style.overlay, style) };
  const color = tintOf(name, 'entry');
  return color ? { height: 32, paint: entryImage(color, style) } : null;
}
