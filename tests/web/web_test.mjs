// The reader in a web browser (build-web/, made by `make web`), driven in
// headless Chromium as a person would use it: keys typed one step at a
// time, each after the screen has settled. It checks that
//  - the page shows page 12 exactly as the native reader draws it headless;
//  - a note typed with F5 (with Spanish letters) is kept in IndexedDB and,
//    after the page is reloaded, its marker and its text are there;
//  - a key starts Web Audio and the music comes out;
//  - a second book opens through the file input, and a damaged one gives
//    the reader's own message on the page;
//  - the page opened as a local file runs too;
//  - no page error happens.
// It prints the speed figures: the first picture after the page's load, the
// work of a page turn (against the native reader's), the program's size.
//
//   node tests/web/web_test.mjs SITE_DIR NATIVE_BUILD_DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import puppeteer from 'puppeteer-core';
import { PNG } from 'pngjs';

const [siteArg, nativeArg] = process.argv.slice(2);
if (!siteArg || !nativeArg) {
  console.error('usage: node web_test.mjs SITE_DIR NATIVE_BUILD_DIR');
  process.exit(2);
}
const site = path.resolve(siteArg);
const native = path.resolve(nativeArg);
if (!fs.existsSync(path.join(site, 'index.html'))) {
  console.error(`${site}/index.html is missing: run make web`);
  process.exit(1);
}
const chromium = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => fs.existsSync(p));
if (!chromium) {
  console.error('chromium is not installed (make test-deps installs it)');
  process.exit(1);
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lector-web-'));
const failures = [];
const figures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- the native reader's screens --------------------------------------

const NoteText = 'Nota de prueba: ñandú, ¿sí? ¡Ñu!';
const toPage12 = 'h wait 10s Enter wait 10s P wait 1s "12" Enter wait 10s';

// Runs the native reader headless on a fresh copy of a book: the sample
// book, or the files given (the first is the content file).
function nativeRun(name, keys, files) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir);
  const book = files || fs.readdirSync(path.join(site, 'libro')).filter((f) => /\.(cpz|mod)$/i.test(f))
    .sort((a, b) => (b === '13.cpz') - (a === '13.cpz')).map((f) => path.join(site, 'libro', f));
  for (const f of book) fs.copyFileSync(f, path.join(dir, path.basename(f)));
  const t0 = performance.now();
  execFileSync(path.join(native, 'lector'), ['--headless', `--book=${path.join(dir, path.basename(book[0]))}`, `--keys=${keys}`],
               { cwd: dir, stdio: ['ignore', 'ignore', 'inherit'] });
  return performance.now() - t0;
}

function readPng(file) {
  const png = PNG.sync.read(fs.readFileSync(file));
  return { width: png.width, height: png.height, data: png.data };
}

const snaps = (n) => path.join(work, n);
nativeRun('reference', `${toPage12} snap ${snaps('page12.png')} ` +
          `F5 wait 2s "${NoteText}" F5 wait 5s snap ${snaps('page12-note.png')} ` +
          `F5 wait 2s ${[0, 1, 2, 3].map((i) => `snap ${snaps(`editor-${i}.png`)} wait 90ms`).join(' ')} Esc wait 2s`);

// The work of a page turn natively: headless runs have a virtual clock, so
// a run's time is the drawing alone; twenty page turns against none.
const turns = 20;
const nativeBase = Math.min(nativeRun('turns0', toPage12), nativeRun('turns0b', toPage12));
const nativeTurns = Math.min(nativeRun('turns20', toPage12 + ' PgDn wait 3s PgUp wait 3s'.repeat(turns / 2)),
                             nativeRun('turns20b', toPage12 + ' PgDn wait 3s PgUp wait 3s'.repeat(turns / 2)));
const nativeTurnMs = Math.max(0.01, (nativeTurns - nativeBase) / turns);

// ---- a static web server for the site ----------------------------------

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.txt': 'text/plain' };
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://x');
  const file = path.join(site, path.normalize(decodeURIComponent(url.pathname)).replace(/^([/\\])+/, ''));
  if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    res.writeHead(404);
    res.end('not found');
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;

// ---- the browser --------------------------------------------------------

const args = ['--disable-dev-shm-usage', '--disable-gpu'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');   // Chromium's sandbox refuses root
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
                                         userDataDir: path.join(work, 'profile') });
const pageErrors = [];
let exitCode = 1;
try {
  const page = await browser.newPage();
  page.on('pageerror', (e) => pageErrors.push(e.message));
  await page.setViewport({ width: 1024, height: 800 });

  const info = () => page.evaluate(() => LectorPage.info());
  const canvasPixels = () => page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height);
    return { width: c.width, height: c.height, data: Array.from(d.data) };
  });
  const canvasHash = () => page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let h = 2166136261;
    for (let i = 0; i < d.length; i += 4) h = Math.imul(h ^ (d[i] | (d[i + 1] << 8) | (d[i + 2] << 16)), 16777619);
    return `${c.width}x${c.height}:${h >>> 0}`;
  });
  // Waits until the screen has not changed for `still` ms (at most 30 s).
  async function settle(still = 900) {
    let last = '', since = performance.now();
    const end = performance.now() + 30000;
    while (performance.now() < end) {
      const h = await canvasHash();
      if (h !== last) { last = h; since = performance.now(); }
      else if (performance.now() - since >= still) return;
      await sleep(100);
    }
  }
  const press = async (key) => { await page.keyboard.press(key); await settle(); };
  const type = async (text) => { await page.keyboard.type(text, { delay: 30 }); await settle(); };
  async function toPage(n) {
    await press('h');        // the sound menu: Sound Blaster
    await press('Enter');    // the intro
    await press('P');
    await type(String(n));
    await press('Enter');
  }

  // The pixels that differ, only in rows [0, rows) when given.
  function differing(shown, want, rows) {
    if (shown.width !== want.width || shown.height !== want.height) return Infinity;
    let differ = 0;
    const h = rows ?? want.height;
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < want.width; x++) {
        const i = (y * want.width + x) * 4;
        if (shown.data[i] !== want.data[i] || shown.data[i + 1] !== want.data[i + 1] || shown.data[i + 2] !== want.data[i + 2]) differ++;
      }
    }
    return differ;
  }
  function compare(shown, file, what, rows) {
    const want = readPng(file);
    if (!check(shown.width === want.width && shown.height === want.height,
               `${what}: canvas ${shown.width}x${shown.height}, native ${want.width}x${want.height}`)) return;
    const differ = differing(shown, want, rows);
    if (!check(differ === 0, `${what}: ${differ} pixels differ from the native reader's`)) {
      const png = new PNG({ width: shown.width, height: shown.height });
      png.data = Buffer.from(shown.data);
      const out = path.join(os.tmpdir(), `lector-web-${what.replace(/\W+/g, '-')}.png`);
      fs.writeFileSync(out, PNG.sync.write(png));
      console.log(`     the canvas is in ${out}`);
    }
  }

  // The browser's IndexedDB store of the reader's own files.
  const storedFiles = () => page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/home/web_user/.local/share/lector');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const out = {};
      const req = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      req.onsuccess = () => {
        const c = req.result;
        if (!c) { db.close(); resolve(out); return; }
        if (c.value.contents) out[c.key] = Array.from(c.value.contents);
        c.continue();
      };
      req.onerror = () => reject(req.error);
    };
  }));

  // 1. The first picture and page 12.
  const t0 = performance.now();
  // --trace: the reader writes each page it has shown to its console.
  await page.goto(`${origin}/index.html?args=--trace`, { waitUntil: 'load' });
  const loadedAt = performance.now();
  await page.waitForFunction(() => LectorPage.info().presents > 0, { timeout: 20000 });
  const first = await page.evaluate(() => {
    const nav = performance.getEntriesByType('navigation')[0];
    return LectorPage.info().firstPictureMs - (nav ? nav.loadEventEnd : 0);
  });
  figures.push(`first picture ${first.toFixed(0)} ms after the page's load event ` +
               `(${(loadedAt - t0).toFixed(0)} ms to load it)`);
  await settle();
  const menu = await info();
  check(menu.audio === null, 'no sound before the first key');
  await press('h');
  let audio = null;
  for (let i = 0; i < 50 && !(audio && audio.state === 'running' && audio.peak > 0.05); i++) {
    await sleep(100);
    audio = (await info()).audio;
  }
  check(audio && audio.state === 'running', `a key starts Web Audio (${audio ? audio.state : 'no audio'})`);
  check(audio && audio.peak > 0.05 && audio.frames > 0,
        `the intro's music comes out (peak ${audio ? audio.peak.toFixed(2) : '-'}, ${audio ? audio.frames : 0} frames ` +
        `at ${audio ? audio.playerRate : '-'} Hz, the context at ${audio ? audio.rate : '-'} Hz)`);
  await press('Enter');
  await press('P');
  await type('12');
  await press('Enter');
  compare(await canvasPixels(), snaps('page12.png'), 'page 12');

  // The page's keys (KeyboardEvent.key and the modifiers) give the DOS
  // codes the window gives: [key, modifiers, character, scan code]; a scan
  // code of null is not looked at, a character of null: no key at all.
  const keyTable = [
    ['PageDown', '', 0, 81], ['PageUp', '', 0, 73], ['Home', '', 0, 71], ['End', '', 0, 79],
    ['ArrowUp', '', 0, 72], ['ArrowDown', '', 0, 80], ['ArrowLeft', '', 0, 75], ['ArrowRight', '', 0, 77],
    ['Insert', '', 0, 82], ['Delete', '', 0, 83], ['F1', '', 0, 59], ['F5', '', 0, 63], ['F10', '', 0, 68],
    ['F11', '', 0, 133], ['F12', '', 0, 134], ['F2', 'shift', 0, 85], ['F1', 'ctrl', 0, 94], ['F1', 'alt', 0, 104],
    ['ArrowLeft', 'ctrl', 0, 115], ['ArrowRight', 'ctrl', 0, 116], ['End', 'ctrl', 0, 117], ['PageDown', 'ctrl', 0, 118],
    ['Home', 'ctrl', 0, 119], ['PageUp', 'ctrl', 0, 132], ['Tab', 'shift', 0, 15],
    ['Enter', '', 13, 28], ['Enter', 'ctrl', 10, null], ['Escape', '', 27, 1], ['Backspace', '', 8, 14], ['Tab', '', 9, 15],
    ['y', 'ctrl', 25, null], ['C', 'ctrl shift', 3, null], ['x', 'alt', 0, 45], ['a', '', 97, 30], ['A', 'shift', 65, 30],
    [' ', '', 32, 57], ['7', '', 55, 8], ['á', '', 0xa0, 0], ['é', '', 0x82, 0], ['í', '', 0xa1, 0], ['ó', '', 0xa2, 0],
    ['ú', '', 0xa3, 0], ['ü', '', 0x81, 0], ['ñ', '', 0xa4, 0], ['Ñ', 'shift', 0xa5, 0], ['¿', '', 0xa8, 0],
    ['¡', '', 0xad, 0], ['@', 'ctrl alt', 64, 3], ['ç', 'ctrl alt', 0x87, 0],
    ['€', '', null], ['Dead', '', null], ['Shift', 'shift', null], ['AudioVolumeUp', '', null],
  ];
  const wrongKeys = [];
  for (const [key, mods, character, scan] of keyTable) {
    const got = await page.evaluate((k, m) => LectorPage.keyCodes(k, m.includes('shift'), m.includes('ctrl'), m.includes('alt')),
                                    key, mods);
    const ok = character === null ? got === -1
                                  : got >= 0 && (got >> 8) === character && (scan === null || (got & 0xff) === scan);
    if (!ok) wrongKeys.push(`${mods ? mods + '+' : ''}${key}: ${got < 0 ? 'none' : `${got >> 8},${got & 0xff}`}`);
  }
  check(wrongKeys.length === 0, `the page's keys give the DOS codes (${keyTable.length} keys${wrongKeys.length ? '; wrong: ' + wrongKeys.join('; ') : ''})`);

  // 2. A page turn: from the key to the page shown (the reader's trace),
  // and its work: that time less what the reader gave the browser (its
  // pauses and the frames' turns).
  let busy = 0;
  const walls = [];
  for (let i = 0; i < turns; i++) {
    const before = await info();
    await page.keyboard.press(i % 2 === 0 ? 'PageDown' : 'PageUp');
    // Done when nothing has been drawn for half a second.
    let after = before;
    for (let k = 0; k < 500; k++) {
      await sleep(20);
      after = await info();
      if (after.presents > before.presents && after.now - after.presentAt > 500) break;
    }
    busy += (after.presentAt - after.keyAt) - (after.sleptAtPresent - before.sleptMs);
    const shownAt = after.outputAt.find((t, k) => k >= before.output.length && /^page /.test(after.output[k]));
    if (shownAt) walls.push(shownAt - after.keyAt);
  }
  walls.sort((a, b) => a - b);
  const median = (v) => v.length ? v[Math.floor(v.length / 2)] : NaN;
  const webTurnMs = Math.max(0, busy / turns);
  figures.push(`page turn in the browser: ${median(walls).toFixed(0)} ms from the key to the page shown ` +
               `(median of ${walls.length}; the transition's pauses included)`);
  figures.push(`page turn's work: ${webTurnMs.toFixed(1)} ms in the browser (the frames shown included), ` +
               `${nativeTurnMs.toFixed(1)} ms natively headless (drawing alone, no frames shown)`);
  compare(await canvasPixels(), snaps('page12.png'), 'page 12 after the page turns');

  // Ctrl+C: the page's text on the clipboard, as cpz text gives it in UTF-8.
  await browser.defaultBrowserContext().overridePermissions(origin, ['clipboard-read', 'clipboard-write',
                                                                       'clipboard-sanitized-write']);
  await page.keyboard.down('Control');
  await page.keyboard.press('c');
  await page.keyboard.up('Control');
  await sleep(500);
  const copied = await page.evaluate(() => navigator.clipboard.readText().catch((e) => 'no text: ' + e));
  execFileSync(path.join(native, 'cpz'), ['text', path.join(site, 'libro', '13.cpz'), '12', '12', snaps('page12.txt'), '--utf8']);
  // The clipboard has the page's own control bytes (bold, italics) taken out.
  const pageText = fs.readFileSync(snaps('page12.txt'), 'utf8').replace(/[\x00-\x09\x0b-\x1f]/g, '');
  let firstDiff = 0;
  while (firstDiff < copied.length && copied[firstDiff] === pageText[firstDiff]) firstDiff++;
  check(copied.trim() === pageText.trim() && copied.trim().length > 0,
        `Ctrl+C copies the page's text (${copied.length} characters, cpz text ${pageText.length}; ` +
        `the same up to ${firstDiff}: ${JSON.stringify(copied.slice(firstDiff, firstDiff + 20))} / ${JSON.stringify(pageText.slice(firstDiff, firstDiff + 20))})`);

  // 3. A note with F5, kept in IndexedDB.
  await press('F5');
  await type(NoteText);
  await press('F5');
  compare(await canvasPixels(), snaps('page12-note.png'), 'page 12 with its note marker');
  await sleep(500);
  const files = await storedFiles();
  const noteKey = Object.keys(files).find((k) => /\/n13-12\.txt$/.test(k));
  const indexKey = Object.keys(files).find((k) => /\/n13\.idx$/.test(k));
  const cp437Of = { 'ñ': 0xa4, 'Ñ': 0xa5, 'ú': 0xa3, 'í': 0xa1, '¿': 0xa8, '¡': 0xad };
  const cp437 = Buffer.from(Array.from(NoteText, (c) => cp437Of[c] ?? c.charCodeAt(0)));
  check(noteKey && Buffer.from(files[noteKey]).includes(cp437),
        `IndexedDB holds the note in code page 437 (${noteKey ? JSON.stringify(Buffer.from(files[noteKey]).toString('latin1').slice(0, 40)) : 'no note file'})`);
  check(indexKey && (files[indexKey][1] & 0x08) !== 0, `IndexedDB holds the notes index with page 12 marked (${indexKey || 'no index'})`);

  // Page 12 saved as a text file with the print dialog: a download that
  // holds what cpz text writes for that page.
  await press('F1');
  await press('D');
  for (const step of ['12', 'Enter', '12', 'Enter', 'guia.txt', 'Enter']) {
    if (step === 'Enter') await press('Enter');
    else await type(step);
  }
  await sleep(500);
  const saved = await page.evaluate(() => LectorPage.downloaded('guia.txt'));
  execFileSync(path.join(native, 'cpz'), ['text', path.join(site, 'libro', '13.cpz'), '12', '12', snaps('guia.txt')]);
  check(saved && Buffer.compare(Buffer.from(saved), fs.readFileSync(snaps('guia.txt'))) === 0,
        `the saved page arrives as a download equal to cpz text's (${saved ? saved.length : 'no'} bytes)`);
  await page.keyboard.press('F12');
  await sleep(1000);
  const shot = (await info()).downloads.find((n) => /^lector-\d{8}-\d{6}\.png$/.test(n));
  check(!!shot, `F12 offers the screen as a download (${shot || 'none'})`);

  // 4. Reloaded: the note and its marker are still there.
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => LectorPage.info().presents > 0, { timeout: 20000 });
  await settle();
  await toPage(12);
  compare(await canvasPixels(), snaps('page12-note.png'), 'page 12 after a reload, with its note marker');
  await press('F5');
  // The editor's last line names the notes' directory and its free space,
  // which are the browser's store here and the book's directory natively.
  // The editor's cursor blinks with the real clock: the screen is one of
  // the native reader's four, a tenth of a second apart.
  const shown = await canvasPixels();
  const rows = Math.floor(shown.height * 0.87);
  const editors = [0, 1, 2, 3].map((i) => snaps(`editor-${i}.png`));
  const match = editors.findIndex((f) => differing(shown, readPng(f), rows) === 0);
  if (!check(match >= 0, 'the note after a reload: the editor shows it as the native reader does')) compare(shown, editors[0], 'the note after a reload', rows);
  await press('Escape');

  // No room left in the browser's storage: the page says so.
  const cdp = await page.target().createCDPSession();
  const quota = (size) => cdp.send('Storage.overrideQuotaForOrigin', size === undefined ? { origin } : { origin, quotaSize: size })
    .then(() => true, (e) => { console.log(`     Storage.overrideQuotaForOrigin: ${e.message}`); return false; });
  if (check(await quota(1), 'the browser takes a storage quota for the test')) {
    await press('F5');
    await type('x');
    await page.keyboard.press('F5');
    await page.waitForFunction(() => getComputedStyle(document.getElementById('mensaje')).display !== 'none',
                               { timeout: 10000 }).catch(() => {});
    const full = await page.evaluate(() => document.getElementById('mensaje').innerText);
    check(/No queda espacio/.test(full), `full storage is told in words: ${JSON.stringify(full.slice(0, 60))}`);
    await quota();
    await settle();
  }

  // 5. A second book through the file input, and a damaged one.
  const other = path.join(work, 'otro');
  execFileSync(path.join(native, 'cpz'), ['unbuild', path.join(site, 'libro', '13.cpz'), path.join(other, 'src')]);
  const messages = path.join(other, 'src', 'messages.txt');
  fs.writeFileSync(messages, fs.readFileSync(messages, 'utf8').replace(/^31 .*$/m, '31 Otro libro de prueba'));
  execFileSync(path.join(native, 'cpz'), ['build', path.join(other, 'src'), other]);
  fs.renameSync(path.join(other, '13.cpz'), path.join(other, 'otro.cpz'));
  const input = await page.$('#abrir');
  await input.uploadFile(path.join(other, 'otro.cpz'));
  await page.waitForFunction(() => document.title.includes('Otro libro de prueba'), { timeout: 20000 }).catch(() => {});
  const opened = await info();
  check(opened.title.includes('Otro libro de prueba') && opened.running,
        `the file input opens a second book (title "${opened.title}")`);
  await settle();
  await press('Enter');   // no music files came with it: no sound menu; the intro
  await press('P');
  await type('12');
  await press('Enter');
  const otherPage = await canvasPixels();
  const plain = readPng(snaps('page12.png'));
  check(otherPage.data.length === plain.data.length && Buffer.compare(Buffer.from(otherPage.data), Buffer.from(plain.data)) === 0,
        'the second book keeps notes of its own (its page 12 has no marker)');

  // The pointer through the page's scaling: a click on the bar's "Ayuda"
  // opens the help page, a tap on the screen leaves it; the reader draws
  // its pointer where the native reader draws it for the same clicks.
  nativeRun('clicks', `Enter wait 10s P wait 1s "12" Enter wait 10s click 80 342 wait 10s snap ${snaps('help.png')} ` +
            `click 437 342 wait 10s snap ${snaps('back.png')}`, [path.join(other, 'otro.cpz')]);
  const at = async (x, y) => page.evaluate((x, y) => {
    const r = document.getElementById('screen').getBoundingClientRect(), c = document.getElementById('screen');
    return [r.left + (x + 0.5) * r.width / c.width, r.top + (y + 0.5) * r.height / c.height];
  }, x, y);
  const [hx, hy] = await at(80, 342);
  await page.mouse.click(hx, hy);
  await settle();
  compare(await canvasPixels(), snaps('help.png'), 'a click on the bar (help page)');
  const [tx, ty] = await at(437, 342);
  await page.touchscreen.tap(tx, ty);
  await settle();
  compare(await canvasPixels(), snaps('back.png'), 'a tap on the screen (back to page 12)');

  const damaged = path.join(work, 'roto.cpz');
  fs.writeFileSync(damaged, fs.readFileSync(path.join(site, 'libro', '13.cpz')).subarray(0, 3000));
  await input.uploadFile(damaged);
  await page.waitForFunction(() => getComputedStyle(document.getElementById('mensaje')).display !== 'none',
                             { timeout: 20000 }).catch(() => {});
  const message = await page.evaluate(() => document.getElementById('mensaje').innerText);
  check(/no pudo seguir/.test(message) && /catálogo dañado/.test(message), `a damaged book gives the reader's message on the page: ${JSON.stringify(message.slice(0, 160))}`);

  // The address: ?book= a directory of the site, ?args= the reader's
  // options (/V: a VGA 640x480 screen); a book that is not there.
  await page.goto(`${origin}/index.html?book=libro/&args=/NOSON%20/V`, { waitUntil: 'load' });
  await page.waitForFunction(() => LectorPage.info().presents > 0, { timeout: 20000 }).catch(() => {});
  const byAddress = await info();
  check(byAddress.running && byAddress.screen.width === 640 && byAddress.screen.height === 480,
        `?book=libro/&args=/V opens the book on a 640x480 screen (${byAddress.screen.width}x${byAddress.screen.height})`);
  await page.goto(`${origin}/index.html?book=nada/13.cpz`, { waitUntil: 'load' });
  await page.waitForFunction(() => getComputedStyle(document.getElementById('mensaje')).display !== 'none',
                             { timeout: 10000 }).catch(() => {});
  const missing = await page.evaluate(() => document.getElementById('mensaje').innerText);
  check(/No se pudo cargar el libro/.test(missing) && /404/.test(missing),
        `a book that is not on the site is told in words: ${JSON.stringify(missing.slice(0, 90))}`);

  // 6. The page opened as a local file (no server): the program and the
  // book come from the scripts beside it.
  const local = await browser.newPage();
  local.on('pageerror', (e) => pageErrors.push('local file: ' + e.message));
  await local.goto('file://' + path.join(site, 'index.html'), { waitUntil: 'load' });
  const localOk = await local.waitForFunction(() => LectorPage.info().presents > 0, { timeout: 20000 }).then(() => true, () => false);
  check(localOk, 'the page opened as a local file shows the reader');
  await local.close();

  check(pageErrors.length === 0, `no page errors${pageErrors.length ? ': ' + pageErrors.join('; ') : ''}`);
  const size = fs.statSync(path.join(site, 'lector.js')).size + fs.statSync(path.join(site, 'lector.wasm')).size;
  figures.push(`lector.js + lector.wasm: ${(size / 1048576).toFixed(2)} MB`);
  exitCode = failures.length ? 1 : 0;
} catch (e) {
  console.log('FAIL', e.stack || e);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
for (const f of figures) console.log(`speed: ${f}`);
if (failures.length) console.log(`${failures.length} checks failed`);
process.exit(exitCode);
