// The colours the page draws in. The program sends its theme's name and palette (the design
// system's fourteen colours) with "init" and "configure"; the light and dark looks keep the
// chart's own colours (but for the tiles of downloaded charts, drawn for a light map, which the
// dark look turns dark: darkPixels), while night red takes every colour from the palette, so that
// nothing on the map is brighter or bluer than the rest of the screen: eyes stay used to the dark.

// The wind's colours, shared with the program's wind legends.
import windRamp from './wind-ramp.json';

const paletteKeys = ['canvas', 'panel', 'panelAlt', 'line', 'lineStrong', 'ink', 'inkMuted', 'brand', 'onBrand',
  'ok', 'warn', 'danger', 'cyan', 'violet'];

// A wind barb and a station's arrow are ink on the sea: dark on the light sea, light on the dark
// one; the credits and the legend are a card of the map's own shade.
const dayLooks = {
  light: {
    sea: '#a7c8de', land: '#efe9dc', coast: '#8a9aa6', barb: '#1f2937', station: '#0b1726',
    credits: { text: '#333333', background: 'rgba(255, 255, 255, 0.7)' },
  },
  dark: {
    sea: '#10222f', land: '#2a3138', coast: '#5b6a75', barb: '#e5e7eb', station: '#e5e7eb',
    credits: { text: '#cbd5e1', background: 'rgba(16, 34, 47, 0.7)' },
  },
};

export function rgbOf(color) {
  if (typeof color !== 'string') return null;
  let m = /^#([0-9a-f]{3})$/i.exec(color);
  if (m) return [...m[1]].map((d) => parseInt(d + d, 16));
  m = /^#([0-9a-f]{6})([0-9a-f]{2})?$/i.exec(color);
  if (m) return [0, 2, 4].map((i) => parseInt(m[1].slice(i, i + 2), 16));
  m = /^rgba?\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)/i.exec(color);
  if (m) return [m[1], m[2], m[3]].map(Number);
  return null;
}

// The colour of an image painted in its feature's colour, named "<icon>|<colour>" (draw.js), or
// null when `name` is not such a name of `icon`. In night red the colour in the name is already
// the palette's: the features' colours are mapped before they are drawn (styledData).
export function tintOf(name, icon) {
  if (typeof name !== 'string' || !name.startsWith(icon + '|')) return null;
  const color = name.slice(icon.length + 1);
  return /^#[0-9a-f]{3}([0-9a-f]{3})?$/i.test(color) ? color : null;
}

function rgba(hex, alpha) {
  const [r, g, b] = rgbOf(hex) || [0, 0, 0];
  return `rgba(${r}, ${g}, ${b}, ${alpha})`;
}

function validPalette(palette) {
  return palette && typeof palette === 'object' && paletteKeys.every((key) => rgbOf(palette[key]));
}

// The night colour of a colour the program chose for a light or dark map: its role kept by its
// hue (the blues of the brand, the greens of "ok" …) and its lightness turned over, dark text and
// lines becoming the palette's ink. `onMark` is the colour of a letter drawn on its mark.
export function nightColor(color, p, onMark) {
  const rgb = rgbOf(color);
  if (!rgb) return p.ink;
  const [r, g, b] = rgb.map((x) => x / 255);
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const light = (max + min) / 2;
  const chroma = max - min;
  if (chroma < 0.12) {
    if (light > 0.9) return onMark ? p.canvas : p.ink;
    return light > 0.55 ? p.inkMuted : p.ink;
  }
  let hue;
  if (max === r) hue = ((g - b) / chroma + 6) % 6;
  else if (max === g) hue = (b - r) / chroma + 2;
  else hue = (r - g) / chroma + 4;
  hue *= 60;
  if (hue < 15 || hue >= 340) return p.danger;
  if (hue < 70) return p.warn;
  if (hue < 170) return p.ok;
  if (hue < 200) return p.cyan;
  if (hue < 250) return p.brand;
  return p.violet;
}

// The look of one theme: every colour the page draws, and `color(c)` for the colours the
// overlays bring (unchanged but in night red).
export function pageStyle(theme, palette) {
  if (theme === 'nightRed' && validPalette(palette)) {
    const p = palette;
    const ramp = (stops) => stops.map(([at, key]) => [at, p[key]]);
    return {
      theme,
      night: true,
      dark: true,
      // the land a step lighter than the panels, so that land and sea stay apart in the dark
      sea: p.canvas, land: p.line, coast: p.lineStrong,
      overlay: p.warn, casing: p.canvas, stroke: p.canvas,
      boat: p.brand, boatShadow: p.inkMuted, ais: p.ok, aisStale: p.lineStrong, post: p.violet,
      // every colour is a red: the man overboard's mark is told from the boat by its wide light ring
      mobStroke: p.ink, mobStrokeWidth: 4,
      label: p.ink, onMark: p.canvas, halo: rgba(p.canvas, 0.92),
      pinRim: p.canvas, pinGlyph: p.canvas, activeRing: rgba(p.ink, 0.35),
      markFill: p.panel, markInk: p.ink, barb: p.ink, station: p.ink,
      particles: rgba(p.ink, 0.85),
      ramps: {
        wind: windRamp.stops.map((stop) => [stop.kn, p[stop.night]]),
        waves: ramp([[0, 'lineStrong'], [0.5, 'violet'], [1, 'inkMuted'], [2, 'ok'], [3, 'warn'], [4.5, 'danger']]),
        current: ramp([[0, 'lineStrong'], [0.5, 'violet'], [1, 'inkMuted'], [2, 'ok'], [3, 'warn']]),
      },
      bubble: { background: rgba(p.panel, 0.85), text: p.ink, arrow: p.brand, shadow: rgba(p.canvas, 0.35) },
      credits: { text: p.inkMuted, background: rgba(p.panel, 0.7) },
      color: (c) => nightColor(c, p, false),
      labelColor: (c) => nightColor(c, p, true),
    };
  }
  const dark = theme === 'dark' || theme === 'nightRed';
  const base = dayLooks[dark ? 'dark' : 'light'];
  return {
    theme: dark ? theme : 'light',
    night: false,
    dark,
    ...base,
    overlay: '#d9480f', casing: '#ffffff', stroke: '#ffffff',
    boat: '#1864ab', boatShadow: '#868e96', ais: '#2b8a3e', aisStale: '#adb5bd', post: '#7048e8',
    mobStroke: '#ffffff', mobStrokeWidth: null,
    label: '#1f2933', onMark: '#ffffff', halo: 'rgba(255, 255, 255, 0.92)',
    pinRim: '#ffffff', pinGlyph: '#ffffff', activeRing: 'rgba(255, 255, 255, 0.6)',
    markFill: '#ffffff', markInk: '#0f172a',
    // in dark, the ink and panels of the palette the program sent, as the panels beside the map
    barb: dark && validPalette(palette) ? palette.ink : base.barb,
    station: dark && validPalette(palette) ? palette.ink : base.station,
    credits: dark && validPalette(palette)
      ? { text: palette.inkMuted, background: rgba(palette.panel, 0.7) } : base.credits,
    particles: 'rgba(255, 255, 255, 0.85)',
    ramps: {
      wind: windRamp.stops.map((stop) => [stop.kn, stop.day]),
      waves: [[0, '#38bdf8'], [0.5, '#22c55e'], [1, '#eab308'], [2, '#f97316'], [3, '#dc2626'], [4.5, '#7e22ce']],
      current: [[0, '#38bdf8'], [0.5, '#22c55e'], [1, '#eab308'], [2, '#f97316'], [3, '#dc2626']],
    },
    bubble: null,
    color: (c) => c,
    labelColor: (c) => c,
  };
}

// The style as plain data, for the program's tests.
export function styleState(style) {
  const { color, labelColor, ...data } = style;
  return data;
}

// An overlay's data as drawn in the style: in night red each feature's colours are the palette's
// (its geometry is shared, not copied).
export function styledData(data, style) {
  if (!style.night || !data || !Array.isArray(data.features)) return data;
  return {
    ...data,
    features: data.features.map((f) => {
      const p = f && f.properties;
      if (!p) return f;
      const properties = { ...p };
      if (typeof p.color === 'string') properties.color = style.color(p.color);
      if (typeof p.fillColor === 'string') properties.fillColor = style.color(p.fillColor);
      if (typeof p.labelColor === 'string') properties.labelColor = style.labelColor(p.labelColor);
      const arrow = typeof p.icon === 'string' && /^plk-arrow-([0-9a-f]{6})$/i.exec(p.icon);
      if (arrow) properties.icon = 'plk-arrow-' + style.color('#' + arrow[1]).slice(1).toLowerCase();
      return { ...f, properties };
    }),
  };
}

// A picture laid on the map (drawn for a light map), its pixels turned to the palette's reds by
// their lightness, turned over: light ground goes dark, dark ink comes out bright.
export function nightPixels(data, style) {
  if (!style.night) return;
  const dark = rgbOf(style.sea);
  const bright = rgbOf(style.label);
  for (let i = 0; i < data.length; i += 4) {
    const l = 1 - (0.2126 * data[i] + 0.7152 * data[i + 1] + 0.0722 * data[i + 2]) / 255;
    for (let k = 0; k < 3; k += 1) data[i + k] = Math.round(dark[k] + (bright[k] - dark[k]) * l);
  }
}

// A picture drawn for a light map (a downloaded chart's tile), for the dark map: each pixel's
// lightness turned over, its hue and saturation kept (the complement of its inverse), so that a
// pale sea comes out a deep blue of the same hue and a dark coast line a light one.
export function darkPixels(data) {
  for (let i = 0; i < data.length; i += 4) {
    const turn = 255 - Math.max(data[i], data[i + 1], data[i + 2]) - Math.min(data[i], data[i + 1], data[i + 2]);
    for (let k = 0; k < 3; k += 1) data[i + k] += turn;
  }
}
