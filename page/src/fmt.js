// The page's numbers in the program's French forms, as Fmt writes them on the C++ side: a
// decimal comma, halves away from zero, whole degrees of a direction on three digits, and the
// em dash for a value that is missing or not finite.

export const DASH = '—';

function usable(value) {
  return typeof value === 'number' && Number.isFinite(value) && Math.abs(value) <= 1e15;
}

// Rounds on the decimal digits the number reads with, so 0.125 and 2.5 are ties as written.
function roundAway(value, decimals) {
  const written = String(Math.abs(value));
  const magnitude = written.includes('e') ? Math.abs(value) * 10 ** decimals : Number(`${written}e${decimals}`);
  const rounded = Math.round(magnitude) / 10 ** decimals;
  return value < 0 && rounded !== 0 ? -rounded : rounded;
}

// The whole digits grouped by three with a narrow no-break space: "1 234".
function grouped(digits) {
  return digits.replace(/\B(?=(\d{3})+(?!\d))/g, '\u202F');
}

// The value with exactly `decimals` decimals (0 to 6) and a decimal comma: "6,2", "14,0", "-3".
export function decimal(value, decimals) {
  if (!usable(value)) return DASH;
  const places = Math.max(0, Math.min(6, Math.trunc(decimals)));
  return roundAway(value, places).toFixed(places).replace('.', ',');
}

// A measured value with at most three decimals, a decimal comma and grouped thousands:
// "12,5", "18", "0,25", "1 234,5".
export function number(value) {
  if (!usable(value)) return DASH;
  const [whole, fraction] = roundAway(value, 3).toFixed(3).replace(/\.?0+$/, '').split('.');
  const sign = whole.startsWith('-') ? '-' : '';
  const text = sign + grouped(whole.slice(sign.length));
  return fraction ? `${text},${fraction}` : text;
}

// A direction as whole degrees on three digits, folded into [0, 360) after rounding: "045°", "000°".
export function bearing(degrees) {
  if (!usable(degrees)) return DASH;
  const whole = ((roundAway(degrees, 0) % 360) + 360) % 360;
  return `${String(whole).padStart(3, '0')}°`;
}

// An angle with `decimals` decimals and its sign: "12°", "-35°", "0,25°".
export function angle(degrees, decimals = 0) {
  const text = decimal(degrees, decimals);
  return text === DASH ? DASH : `${text}°`;
}

// A wind or current speed in whole knots with its unit: "12 kn".
export function knots(value) {
  const text = decimal(value, 0);
  return text === DASH ? DASH : `${text} kn`;
}
