// The symbols the overlays name for their marks: a waypoint's pin by its symbol ("wp-pin",
// "wp-anchor" …), the active waypoint ("wp-active") and the anchor of the anchor watch
// ("anchor"). Each is painted on a canvas 32 wide, on demand, like the weather's icons, in the
// page's style (style.js): again when the style changes. The logbook's marks are logbook.js's.
import { logbookPainter } from './logbook.js';
import { routingPainter } from './routing-marks.js';

const waypointColors = {
  pin: '#1d4ed8', anchor: '#0f766e', harbor: '#0369a1', flag: '#7c3aed',
  buoy: '#ea580c', danger: '#dc2626', fish: '#0891b2', star: '#ca8a04',
};

// An anchor in a 32 square centred on (16, 16), stroked in `color`.
function anchorPath(ctx, color, scale = 1) {
  ctx.save();
  ctx.translate(16, 16);
  ctx.scale(scale, scale);
  ctx.strokeStyle = color;
  ctx.lineWidth = 2.2;
  ctx.lineCap = 'round';
  ctx.beginPath();
  ctx.arc(0, -8, 2.5, 0, 2 * Math.PI);
  ctx.moveTo(0, -5.5);
  ctx.lineTo(0, 9);
  ctx.moveTo(-5, -2);
  ctx.lineTo(5, -2);
  ctx.moveTo(-8, 3);
  ctx.quadraticCurveTo(-7, 9, 0, 9);
  ctx.quadraticCurveTo(7, 9, 8, 3);
  ctx.stroke();
  ctx.restore();
}

function glyph(ctx, symbol, color) {
  ctx.save();
  ctx.fillStyle = color;
  ctx.strokeStyle = color;
  ctx.lineWidth = 2;
  ctx.beginPath();
  switch (symbol) {
  case 'anchor':
    ctx.restore();
    anchorPath(ctx, color, 0.6);
    return;
  case 'harbor':
    ctx.rect(11, 9, 2.5, 12);
    ctx.rect(18.5, 9, 2.5, 12);
    ctx.rect(11, 14, 10, 2.5);
    ctx.fill();
    break;
  case 'flag':
    ctx.moveTo(12, 22);
    ctx.lineTo(12, 9);
    ctx.stroke();
    ctx.beginPath();
    ctx.moveTo(12, 9);
    ctx.lineTo(22, 12.5);
    ctx.lineTo(12, 16);
    ctx.fill();
    break;
  case 'buoy':
    ctx.arc(16, 15, 5, 0, 2 * Math.PI);
    ctx.stroke();
    break;
  case 'danger':
    ctx.rect(14.8, 8, 2.4, 9);
    ctx.rect(14.8, 19, 2.4, 2.4);
    ctx.fill();
    break;
  case 'fish':
    ctx.ellipse(15, 15, 6, 3.5, 0, 0, 2 * Math.PI);
    ctx.moveTo(20, 15);
    ctx.lineTo(24, 11.5);
    ctx.lineTo(24, 18.5);
    ctx.fill();
    break;
  case 'star':
    for (let i = 0; i < 10; ++i) {
      const r = i % 2 ? 2.8 : 6.5;
      const a = (Math.PI / 5) * i - Math.PI / 2;
      ctx.lineTo(16 + r * Math.cos(a), 15 + r * Math.sin(a));
    }
    ctx.fill();
    break;
  default:
    ctx.arc(16, 15, 3.5, 0, 2 * Math.PI);
    ctx.fill();
  }
  ctx.restore();
}

// A pin: a disc over a point below it, in the symbol's colour with a rim.
function waypointImage(symbol, color, ring, style) {
  return (ctx) => {
    if (ring) {
      ctx.beginPath();
      ctx.arc(16, 15, 14, 0, 2 * Math.PI);
      ctx.fillStyle = style.activeRing;
      ctx.fill();
    }
    ctx.beginPath();
    ctx.moveTo(16, 31);
    ctx.lineTo(9.5, 21);
    ctx.arc(16, 15, 10, (5 * Math.PI) / 6 - 0.1, Math.PI / 6 + 0.1);
    ctx.closePath();
    ctx.fillStyle = style.color(color);
    ctx.strokeStyle = style.pinRim;
    ctx.lineWidth = 2;
    ctx.fill();
    ctx.stroke();
    glyph(ctx, symbol, style.pinGlyph);
  };
}

const anchorWatchImage = (style) => (ctx) => {
  ctx.beginPath();
  ctx.arc(16, 16, 14, 0, 2 * Math.PI);
  ctx.fillStyle = style.markFill;
  ctx.strokeStyle = style.markInk;
  ctx.lineWidth = 2;
  ctx.fill();
  ctx.stroke();
  anchorPath(ctx, style.markInk);
};

/** The painter of one of these symbols in `style`, or null for a name they do not cover. */
export function symbolPainter(name, style) {
  if (name === 'anchor') return { height: 32, paint: anchorWatchImage(style) };
  if (name === 'wp-active') return { height: 32, paint: waypointImage('pin', '#e11d48', true, style) };
  const m = /^wp-([a-z]+)$/.exec(name);
  if (m && waypointColors[m[1]]) return { height: 32, paint: waypointImage(m[1], waypointColors[m[1]], false, style) };
  return logbookPainter(name, style) || routingPainter(name, style);
}
