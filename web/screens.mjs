// The page in a real browser window: Chromium with its window on the X
// display given in DISPLAY (a virtual one: xvfb-run), the sample book read
// on a VGA (640x480, /V), an EGA (640x350) and a CGA (640x200) screen. The
// whole display is captured (ImageMagick's import) into OUT_DIR as
// web-vga.png, web-ega.png, web-cga.png and web-open.png (the sound menu).
//   xvfb-run -a -s '-screen 0 1280x1024x24' node web/screens.mjs build-web docs/screens
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const site = path.resolve(process.argv[2] || 'build-web');
const out = path.resolve(process.argv[3] || 'docs/screens');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://x');
  const file = path.join(site, path.normalize(decodeURIComponent(url.pathname)).replace(/^([/\\])+/, ''));
  if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    res.writeHead(404);
    res.end();
    return;
  }
  const type = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' }[path.extname(file)];
  res.writeHead(200, type ? { 'Content-Type': type } : {});
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lector-screens-'));
const args = ['--window-position=0,0', '--window-size=1280,1024', '--no-first-run', '--disable-gpu',
              '--test-type',   // no bar about the flags
              '--disable-features=Translate'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: false, args,
                                         ignoreDefaultArgs: ['--enable-automation'],
                                         userDataDir: profile, defaultViewport: null });
const capture = (name) => execFileSync('import', ['-window', 'root', path.join(out, name)]);
try {
  const [page] = await browser.pages();
  async function show(query, keys) {
    await page.goto(`${origin}/index.html${query}`, { waitUntil: 'load' });
    await page.waitForFunction(() => LectorPage.info().presents > 0, { timeout: 20000 });
    await page.mouse.click(5, 300);   // the page has the keyboard, not the address bar
    await page.mouse.move(1279, 300);
    await sleep(1500);
    for (const k of keys) {
      if (k.startsWith('"')) await page.keyboard.type(k.slice(1), { delay: 150 });
      else await page.keyboard.press(k);
      await sleep(2500);
    }
  }
  await show('', []);
  capture('web-open.png');
  await show('?args=/NOSON%20/V', ['Enter', 'P', '"2', 'Enter']);
  capture('web-vga.png');
  await show('?args=/NOSON%20--adapter=ega', ['Enter', 'P', '"22', 'Enter']);
  capture('web-ega.png');
  await show('?args=/NOSON%20--adapter=cga', ['Enter', 'P', '"3', 'Enter']);
  capture('web-cga.png');
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
