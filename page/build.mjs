// Bundles the map page for the Chromium that QtWebEngine 6.4 runs (102) into resources/engine/.
import { build } from 'esbuild';
import { copyFileSync } from 'node:fs';
import { buildLandTiles } from './land.mjs';

const out = new URL('../resources/engine/', import.meta.url).pathname;
await build({
  entryPoints: ['src/map.js'],
  bundle: true,
  minify: true,
  target: 'chrome102',
  format: 'iife',
  legalComments: 'eof',
  outfile: out + 'map.js',
});
copyFileSync('node_modules/maplibre-gl/dist/maplibre-gl.css', out + 'maplibre-gl.css');
console.log('land', buildLandTiles(out + 'land.tiles'));
