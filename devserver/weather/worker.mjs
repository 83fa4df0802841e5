// The devserver's weather grids and model catalogue, from the map page's own synthetic model (weather.mjs, the page's
// page/src/weather.js copied as it is). One request a line on standard input, one answer a line on
// standard output, in order: `<id> OK <the grid's JSON>` or `<id> ERR <{"code","error"}>`, after a
// first line `READY` once the module is loaded. The process ends when its input closes, that is
// when the server ends, however it ends.
import { createInterface } from 'node:readline';
import { weatherCatalog, weatherGrid } from './weather.mjs';

const numeric = ['south', 'west', 'north', 'east', 'time', 'rows', 'columns'];

// Query texts become the numbers the page would have sent: a text the page's own String(x)
// wrote reads back as the same double.
function argumentsOf(query) {
  const args = {};
  for (const name of numeric) {
    const text = query[name];
    args[name] = typeof text === 'string' && text.trim() !== '' ? Number(text) : undefined;
  }
  for (const name of ['model', 'layer', 'marineModel']) {
    if (typeof query[name] === 'string') args[name] = query[name];
  }
  return args;
}

function answer(line) {
  let request;
  try {
    request = JSON.parse(line);
  } catch (e) {
    return '0 ERR ' + JSON.stringify({ code: 'BAD_REQUEST', error: 'Demande de grille météo illisible.' });
  }
  const id = Number.isInteger(request && request.id) ? request.id : 0;
  const query = (request && request.query) || {};
  let reply;
  try {
    // {"catalog": "models", "now": <ms>}: the page's catalogue of models at the server's clock
    if (query.catalog === 'models') reply = { ok: true, value: weatherCatalog({}, Number(query.now)).value.catalog };
    else reply = weatherGrid(argumentsOf(query));
  } catch (e) {
    reply = { ok: false, code: 'MODEL_FAILED', error: 'Le modèle météo a échoué.' };
  }
  if (reply && reply.ok) return id + ' OK ' + JSON.stringify(reply.value);
  return id + ' ERR ' + JSON.stringify({ code: reply.code || 'BAD_REQUEST', error: reply.error || 'Demande de grille météo invalide.' });
}

const lines = createInterface({ input: process.stdin, crlfDelay: Infinity });
lines.on('line', (line) => {
  process.stdout.write(answer(line) + '\n');
});
lines.on('close', () => process.exit(0));
process.stdout.write('READY\n');
