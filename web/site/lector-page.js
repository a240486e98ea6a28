// The page around the reader: loads the program and the book, keeps the
// events that the program takes (keys, typed text, the pointer), draws the
// screen the program presents, plays its sound, keeps its notes and
// settings in the browser's storage (IndexedDB) and offers the files it
// writes (saved pages, the printer's output) as downloads.
//
// The address takes ?book=PATH (a content file of this site, or the
// directory that holds 13.cpz) and ?args=... (the reader's options, e.g.
// "/NOSON /V" or "--adapter=ega"). A book opened from the page ("Abrir
// libro" or dropped on it) is read from the files chosen.
'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const entry = $('entrada');

  // Where the reader's own files live: one directory per book under it
  // (the per-user directory of a book whose directory it cannot write).
  const StoreDir = '/home/web_user/.local/share/lector';
  const DownloadDir = '/descargas';
  const DefaultBook = 'libro/13.cpz';

  const run = {
    module: null,         // the reader running now
    events: [],
    exited: null,         // resolves when the reader running now ends
    gesture: false,       // a key or a click was seen: sound may start
    output: [],           // what the reader wrote to its console, and when
    outputAt: [],
    keyAt: 0,             // when the last key was pressed
    firstPictureMs: 0,
    sleptMs: 0,           // time the reader gave the browser
    presentAt: 0,         // when the screen was last drawn, and sleptMs then
    sleptAtPresent: 0,
    idleAt: 0,            // when the reader last waited with nothing to do
    presents: 0,
    audio: null,          // { context, node, rate, channels, peak, frames }
    speaker: null,        // { context, oscillator, gain }
    syncing: false,
    syncAgain: false,
    storageError: '',
    written: new Set(),
    downloads: [],
    noticeTimer: 0,
    embedded: null,
    shown: { width: 0, height: 0, graphics: true },
  };

  // ---- words for the reader ------------------------------------------

  function notice(text) {
    $('aviso').textContent = text;
    clearTimeout(run.noticeTimer);
    run.noticeTimer = setTimeout(() => { $('aviso').textContent = ''; }, 5000);
  }

  function showMessage(title, text, detail, isError) {
    const box = $('mensaje');
    box.className = isError ? 'error' : '';
    box.replaceChildren();
    const h = document.createElement('strong');
    h.textContent = title;
    box.append(h);
    if (text) {
      const p = document.createElement('p');
      p.textContent = text;
      box.append(p);
    }
    if (detail) {
      const pre = document.createElement('pre');
      pre.textContent = detail;
      box.append(pre);
    }
    const again = document.createElement('button');
    again.textContent = 'Volver a empezar';
    again.addEventListener('click', () => location.reload());
    box.append(again);
    box.style.display = 'block';
  }

  function hideMessage() { $('mensaje').style.display = 'none'; }

  // ---- the screen -----------------------------------------------------

  function fitScreen() {
    const area = $('pantalla').getBoundingClientRect();
    let w = area.width, h = area.height;
    if (w <= 0 || h <= 0) return;
    if (w * 3 > h * 4) w = h * 4 / 3; else h = w * 3 / 4;
    canvas.style.width = Math.floor(w) + 'px';
    canvas.style.height = Math.floor(h) + 'px';
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if ($('pantalla').requestFullscreen) $('pantalla').requestFullscreen().catch(() => {});
    entry.focus();
  }

  function stamp() {
    const d = new Date(), two = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-` +
           `${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
  }

  function download(blob, name, bytes) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
    run.downloads.push({ name, bytes: bytes || null });
    if (run.downloads.length > 20) run.downloads.shift();
  }

  function saveScreenshot() {
    const name = `lector-${stamp()}.png`;
    canvas.toBlob((blob) => {
      if (!blob) { notice('No se pudo guardar la pantalla'); return; }
      download(blob, name);
      notice('Pantalla guardada en ' + name);
    }, 'image/png');
  }

  // ---- keys, typed text and the pointer ------------------------------

  function push(event) { run.events.push(event); }

  function modifiers(e) { return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0); }

  function gesture() {
    if (run.gesture) return;
    run.gesture = true;
    for (const a of [run.audio, run.speaker]) if (a && a.context.state !== 'running') a.context.resume().catch(() => {});
  }

  window.addEventListener('keydown', (e) => {
    if (e.target && e.target.id === 'abrir') return;
    gesture();
    run.keyAt = performance.now();
    if ((e.key === 'Enter' && e.altKey) || e.key === 'F11') {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    if (e.key === 'F12' && !e.ctrlKey && !e.altKey && !e.shiftKey) {
      e.preventDefault();
      if (!e.repeat) saveScreenshot();
      return;
    }
    // Dead keys and input methods compose in the hidden text box; what
    // they make arrives as typed text.
    if (e.key === 'Dead' || e.key === 'Process' || e.key === 'Unidentified' || e.isComposing) return;
    if (['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock', 'OS'].includes(e.key)) return;
    e.preventDefault();
    push({ type: 1, text: e.key, a: modifiers(e) });
  }, true);

  entry.addEventListener('input', (e) => {
    if (e.isComposing) return;
    if (entry.value) push({ type: 2, text: entry.value });
    entry.value = '';
  });
  entry.addEventListener('compositionend', () => {
    if (entry.value) push({ type: 2, text: entry.value });
    entry.value = '';
  });

  function pointer(e) {
    const r = canvas.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) return;
    const fx = Math.min(65535, Math.max(0, Math.floor((e.clientX - r.left) / r.width * 65536)));
    const fy = Math.min(65535, Math.max(0, Math.floor((e.clientY - r.top) / r.height * 65536)));
    // A touch is the left button while the finger is down.
    let buttons = e.buttons & 7;
    if (e.pointerType === 'touch') buttons = e.type === 'pointerup' || e.type === 'pointercancel' ? 0 : 1;
    push({ type: 3, a: fx, b: fy, c: buttons });
  }
  for (const name of ['pointermove', 'pointerdown', 'pointerup', 'pointercancel']) {
    canvas.addEventListener(name, (e) => {
      if (name === 'pointerdown') {
        gesture();
        entry.focus();
        canvas.setPointerCapture(e.pointerId);
      }
      e.preventDefault();
      pointer(e);
    });
  }
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('click', (e) => { if (e.target === document.body || e.target === $('pantalla')) entry.focus(); });

  // ---- sound ----------------------------------------------------------

  function newAudioContext(rate) {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (rate) {
      try { return new Context({ sampleRate: rate }); } catch (e) { /* a rate the browser does not take */ }
    }
    return new Context();
  }

  function audioStop() {
    const a = run.audio;
    if (!a) return;
    a.node.onaudioprocess = null;
    a.node.disconnect();
    a.context.close().catch(() => {});
    run.audio = null;
  }

  function audioStart(module, rate, channels, sampleBytes) {
    audioStop();
    let context;
    try { context = newAudioContext(rate); } catch (e) { return false; }
    const node = context.createScriptProcessor(2048, 0, 2);
    const a = { context, node, rate, channels, peak: 0, frames: 0, module };
    // The player makes samples at its own rate; a context that could not
    // take that rate gets them stretched to its own.
    const step = rate / context.sampleRate;
    let pos = 0;
    node.onaudioprocess = (e) => {
      const left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
      const n = left.length;
      const want = Math.max(1, Math.ceil((pos + n * step)) - Math.floor(pos));
      const ptr = module._WebAudioFill(want);
      if (!ptr) { left.fill(0); right.fill(0); return; }
      const bytes = module.HEAPU8, words = module.HEAP16, wide = sampleBytes === 2;
      // A sample: unsigned 8-bit or signed 16-bit, as the player opened it.
      const sample = (j) => (wide ? words[(ptr >> 1) + j] / 32768 : (bytes[ptr + j] - 128) / 128);
      let peak = a.peak;
      const base = Math.floor(pos);
      for (let i = 0; i < n; i++) {
        const k = Math.min(want - 1, Math.floor(pos + i * step) - base);
        const l = sample(k * channels);
        const r = channels === 2 ? sample(k * 2 + 1) : l;
        left[i] = l;
        right[i] = r;
        peak = Math.max(peak, Math.abs(l), Math.abs(r));
      }
      pos = pos + n * step - Math.floor(pos + n * step) + 0;
      a.peak = peak;
      a.frames += want;
    };
    node.connect(context.destination);
    run.audio = a;
    if (run.gesture) context.resume().catch(() => {});
    return true;
  }

  function speaker(hertz) {
    if (!run.speaker) {
      let context;
      try { context = newAudioContext(0); } catch (e) { return; }
      const gain = context.createGain();
      gain.gain.value = 0;
      gain.connect(context.destination);
      const oscillator = context.createOscillator();
      oscillator.type = 'square';
      oscillator.connect(gain);
      oscillator.start();
      run.speaker = { context, oscillator, gain };
      if (run.gesture) context.resume().catch(() => {});
    }
    const s = run.speaker;
    if (hertz > 0) s.oscillator.frequency.setValueAtTime(hertz, s.context.currentTime);
    s.gain.gain.setValueAtTime(hertz > 0 ? 0.12 : 0, s.context.currentTime);
  }

  // ---- storage and downloads ------------------------------------------

  function storageFailed(err) {
    const full = err && (err.name === 'QuotaExceededError' || /quota|space/i.test(String(err.message || err)));
    run.storageError = full ? 'full' : String(err);
    if (full) {
      showMessage('No queda espacio en el navegador',
        'Las notas y los ajustes de este libro no se pudieron guardar: el almacenamiento del navegador está lleno. ' +
        'Libere espacio (borre datos de otros sitios) y vuelva a escribir la nota.', '', true);
    } else {
      notice('No se pudieron guardar las notas en el navegador: ' + String(err));
    }
  }

  function syncStore(module) {
    if (run.syncing) { run.syncAgain = true; return; }
    run.syncing = true;
    module.FS.syncfs(false, (err) => {
      run.syncing = false;
      if (err) storageFailed(err);
      if (run.syncAgain) { run.syncAgain = false; syncStore(module); }
    });
  }

  // Every file the reader closes, renames or removes in its store is
  // written through to IndexedDB at once; a file it writes where the page
  // keeps its downloads is offered to the reader.
  function watchFiles(module) {
    const FS = module.FS;
    // Paths as the reader gives them: relative ones to its current directory.
    const absolute = (p) => typeof p !== 'string' ? '' : p.startsWith('/') ? p : FS.cwd().replace(/\/$/, '') + '/' + p;
    const inStore = (p) => absolute(p).startsWith(StoreDir + '/');
    const inDownloads = (p) => absolute(p).startsWith(DownloadDir + '/');
    // Temporary files (NAME.tmp, .lector-XXXXXX) are renamed into place.
    const offer = (path) => {
      if (/\.tmp$/i.test(path) || /\/\.[^/]*$/.test(path)) return;
      try {
        const data = FS.readFile(path);
        const name = path.slice(path.lastIndexOf('/') + 1);
        download(new Blob([data], { type: 'application/octet-stream' }), name, data);
        notice('Guardado: ' + name);
      } catch (e) { /* gone already */ }
    };
    // The reader's fsync waits for the store's own sync; when the reader
    // ends right after it, its end must not surface as an error of the
    // store's callback. A write the browser refuses (no room left) aborts
    // the store's transaction, which the store does not report: every sync
    // waiting then gets the error, so neither the reader nor the page waits
    // for ever.
    const IDBFS = module.IDBFS, syncfs = IDBFS.syncfs, getDB = IDBFS.getDB;
    const waiting = new Set();
    IDBFS.syncfs = function (mount, populate, callback) {
      let called = false;
      const finish = (err) => {
        if (called) return;
        called = true;
        waiting.delete(finish);
        try { callback(err); } catch (e) { if (!(e && e.name === 'ExitStatus') && e !== 'unwind') throw e; }
      };
      waiting.add(finish);
      return syncfs.call(IDBFS, mount, populate, finish);
    };
    IDBFS.getDB = function (name, callback) {
      return getDB.call(IDBFS, name, (err, db) => {
        if (db && !db.lectorWatched) {
          db.lectorWatched = true;
          const transaction = db.transaction.bind(db);
          db.transaction = (...args) => {
            const t = transaction(...args);
            t.addEventListener('abort', () => {
              const why = t.error || new DOMException('the write was refused', 'QuotaExceededError');
              for (const f of [...waiting]) f(why);
            });
            return t;
          };
        }
        callback(err, db);
      });
    };
    const write = FS.write, close = FS.close, rename = FS.rename, unlink = FS.unlink;
    FS.write = function (stream, ...rest) {
      const n = write.call(FS, stream, ...rest);
      if (stream && stream.path) run.written.add(absolute(stream.path));
      return n;
    };
    FS.close = function (stream) {
      const path = absolute(stream && stream.path);
      const r = close.call(FS, stream);
      if (inStore(path)) syncStore(module);
      if (inDownloads(path) && run.written.has(path)) { run.written.delete(path); offer(path); }
      return r;
    };
    FS.rename = function (from, to) {
      const r = rename.call(FS, from, to);
      if (inStore(from) || inStore(to)) syncStore(module);
      if (inDownloads(to)) offer(absolute(to));
      return r;
    };
    FS.unlink = function (path) {
      const r = unlink.call(FS, path);
      if (inStore(path)) syncStore(module);
      return r;
    };
  }

  // ---- the book -------------------------------------------------------

  function plainName(name) { return String(name).split(/[\\/]/).pop().replace(/[^A-Za-z0-9._-]/g, '_').slice(0, 64); }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = () => resolve();
      s.onerror = () => reject(new Error('no se pudo leer ' + src));
      document.head.append(s);
    });
  }

  function fromBase64(text) {
    const raw = atob(text);
    const out = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) out[i] = raw.charCodeAt(i);
    return out;
  }

  // A book of this site: { dir, content, files: [{ name, data }] }.
  async function siteBook(path) {
    const url = new URL(path, location.href);
    if (url.origin !== location.origin || url.protocol !== location.protocol)
      throw new Error('El libro debe estar en este mismo sitio: ' + path);
    let href = url.href;
    if (href.endsWith('/')) href += '13.cpz';
    const cut = href.lastIndexOf('/');
    const dirUrl = href.slice(0, cut + 1), content = plainName(href.slice(cut + 1));
    const dir = '/sitio/' + (decodeURIComponent(new URL(dirUrl).pathname).split('/').filter(Boolean).slice(-2)
      .map(plainName).join('/') || 'libro');
    const files = [];
    if (location.protocol === 'file:') {
      // A page opened from a local file may not read other files: the
      // book comes as a script written beside it by the build.
      run.embedded = null;
      try { await loadScript(dirUrl + 'libro.js'); } catch (e) { /* below */ }
      if (!run.embedded || !run.embedded[content])
        throw new Error('Abierta como archivo local, la página no puede leer ' + content +
                        '. Ábrala desde un servidor web o elija el libro con «Abrir libro».');
      for (const [name, data] of Object.entries(run.embedded)) files.push({ name: plainName(name), data: fromBase64(data) });
      return { dir, content, files };
    }
    const get = async (u) => {
      const r = await fetch(u);
      if (!r.ok) throw new Error(`No se pudo cargar ${decodeURIComponent(u)} (${r.status} ${r.statusText})`);
      return new Uint8Array(await r.arrayBuffer());
    };
    files.push({ name: content, data: await get(href) });
    // The other files of the book (Sections, music), one name a line.
    let list = [];
    try {
      const r = await fetch(dirUrl + 'files.txt');
      if (r.ok) list = (await r.text()).split(/\r?\n/).map((s) => s.trim()).filter((s) => s && !s.startsWith('#'));
    } catch (e) { /* a book without a list is its content file alone */ }
    for (const name of list) {
      if (plainName(name) !== name || name.toLowerCase() === content.toLowerCase()) continue;
      try { files.push({ name, data: await get(dirUrl + encodeURIComponent(name)) }); } catch (e) { /* missing: the reader asks */ }
    }
    return { dir, content, files };
  }

  // A book chosen by the reader: its content file and the files beside it.
  async function chosenBook(fileList) {
    const chosen = Array.from(fileList);
    const contents = chosen.filter((f) => /\.cpz$/i.test(f.name));
    if (!contents.length) throw new Error('Elija el archivo de contenido del libro (un archivo .cpz), junto con sus secciones y su música.');
    const main = contents.find((f) => f.name.toLowerCase() === '13.cpz') || contents[0];
    const base = plainName(main.name.replace(/\.cpz$/i, '')) || 'libro';
    const dir = `/propio/${base}-${main.size}`;
    const files = [];
    for (const f of chosen) files.push({ name: plainName(f.name), data: new Uint8Array(await f.arrayBuffer()) });
    return { dir, content: plainName(main.name), files };
  }

  // ---- the program ----------------------------------------------------

  let wasmBinary = null;

  async function loadProgram() {
    if (typeof window.LectorModule === 'function') return;
    await loadScript('lector.js');
    if (location.protocol === 'file:') {
      await loadScript('lector.wasm.js');
      wasmBinary = fromBase64(window.LectorWasm);
      window.LectorWasm = null;
    }
  }

  async function stopReader() {
    const m = run.module;
    if (!m) return;
    m.lectorReplaced = true;
    push({ type: 4 });
    const ended = await Promise.race([run.exited, new Promise((r) => setTimeout(() => r(false), 4000))]);
    if (ended === false) audioStop();
    run.module = null;
  }

  async function startReader(book) {
    hideMessage();
    await stopReader();
    run.events = [];
    run.output = [];
    run.outputAt = [];
    let resolveExit;
    run.exited = new Promise((r) => { resolveExit = r; });
    const config = {
      print: (line) => { run.output.push(line); run.outputAt.push(performance.now()); },
      printErr: (line) => { run.output.push(line); run.outputAt.push(performance.now()); },
      onAbort: (what) => {
        showMessage('El lector se detuvo por un error', String(what || ''), run.output.join('\n'), true);
        resolveExit(true);
      },
      onExit: (code) => {
        resolveExit(true);
        if (run.module !== module || module.lectorReplaced) return;
        run.module = null;
        if (code !== 0) {
          showMessage('El lector no pudo seguir', 'El libro no se pudo leer. Esto dijo el lector:',
                      run.output.join('\n').trim(), true);
        } else {
          showMessage('Fin de la lectura', '', run.output.join('\n').trim(), false);
        }
      },
    };
    if (wasmBinary) config.wasmBinary = wasmBinary;
    const module = await window.LectorModule(config);
    run.module = module;
    const FS = module.FS;
    FS.mkdirTree(book.dir);
    for (const f of book.files) FS.writeFile(book.dir + '/' + f.name, f.data);
    // The book's directory is the book's: the reader keeps its own files
    // in the store beside it.
    FS.chmod(book.dir, 0o555);
    FS.mkdirTree(DownloadDir);
    FS.chdir(DownloadDir);
    FS.mkdirTree(StoreDir);
    FS.mount(module.IDBFS, {}, StoreDir);
    await new Promise((resolve) => FS.syncfs(true, (err) => { if (err) storageFailed(err); resolve(); }));
    watchFiles(module);
    const params = new URLSearchParams(location.search);
    const args = ['--book=' + book.dir + '/' + book.content];
    const extra = params.get('args');
    if (extra) args.push(...extra.split(/\s+/).filter(Boolean));
    entry.focus();
    module.callMain(args);
  }

  async function openChosen(fileList) {
    try {
      const book = await chosenBook(fileList);
      await startReader(book);
    } catch (e) {
      showMessage('No se pudo abrir el libro', e.message || String(e), '', true);
    }
  }

  // ---- what the program calls (src/platform/web) -----------------------

  window.LectorPage = {
    takeEvent(module) {
      if (module !== run.module) return { type: 4 };
      return run.events.shift();
    },
    present(module, pixels, width, height, graphics) {
      if (module !== run.module) return;
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      context.putImageData(new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length),
                                         width, height), 0, 0);
      if (graphics !== run.shown.graphics) canvas.style.cursor = graphics ? 'none' : 'default';
      run.shown = { width, height, graphics };
      run.presents++;
      run.presentAt = performance.now();
      run.sleptAtPresent = run.sleptMs;
      if (!run.firstPictureMs) run.firstPictureMs = performance.now();
    },
    yielded(module, ms, idle) {
      if (module !== run.module) return;
      run.sleptMs += ms;
      if (idle) run.idleAt = performance.now();
    },
    setTitle(text) { document.title = text || 'Lector'; },
    notice(text) { notice(text); },
    copyText(text) {
      if (!navigator.clipboard || !navigator.clipboard.writeText) return false;
      navigator.clipboard.writeText(text).catch(() => notice('El navegador no dejó copiar el texto'));
      return true;
    },
    audioAvailable() { return !!(window.AudioContext || window.webkitAudioContext); },
    audioStart(module, rate, channels, sampleBytes) { return audioStart(module, rate, channels, sampleBytes); },
    audioStop() { audioStop(); },
    speaker(hertz) { speaker(hertz); },
    // The DOS codes the reader gets for a key ((character << 8) | scan
    // code, -1 for none), as the page's keys give it.
    keyCodes(key, shift, ctrl, alt) {
      const m = run.module;
      if (!m) return null;
      const bytes = new TextEncoder().encode(key + '\0');
      const p = m._malloc(bytes.length);
      m.HEAPU8.set(bytes, p);
      const r = m._WebKeyCodes(p, (shift ? 1 : 0) | (ctrl ? 2 : 0) | (alt ? 4 : 0));
      m._free(p);
      return r;
    },
    // What the last download of that name held (files the reader wrote).
    downloaded(name) {
      const d = run.downloads.filter((x) => x.name === name).pop();
      return d && d.bytes ? Array.from(d.bytes) : null;
    },
    // The book script written beside a page read from a local file.
    embeddedBook(files) { run.embedded = files; },
    // For the page's test and for the curious.
    info() {
      const a = run.audio;
      return {
        running: !!run.module,
        firstPictureMs: run.firstPictureMs,
        sleptMs: run.sleptMs,
        presentAt: run.presentAt,
        sleptAtPresent: run.sleptAtPresent,
        idleAt: run.idleAt,
        now: performance.now(),
        title: document.title,
        presents: run.presents,
        screen: run.shown,
        output: run.output.slice(),
        outputAt: run.outputAt.slice(),
        keyAt: run.keyAt,
        downloads: run.downloads.map((d) => d.name),
        storageError: run.storageError,
        audio: a ? { state: a.context.state, rate: a.context.sampleRate, playerRate: a.rate,
                     channels: a.channels, peak: a.peak, frames: a.frames } : null,
      };
    },
  };

  // ---- start ----------------------------------------------------------

  $('completa').addEventListener('click', toggleFullscreen);
  $('abrir').addEventListener('change', (e) => {
    if (e.target.files && e.target.files.length) openChosen(e.target.files);
    e.target.value = '';
  });
  const area = $('pantalla');
  area.addEventListener('dragover', (e) => { e.preventDefault(); area.classList.add('soltar'); });
  area.addEventListener('dragleave', () => area.classList.remove('soltar'));
  area.addEventListener('drop', (e) => {
    e.preventDefault();
    area.classList.remove('soltar');
    if (e.dataTransfer && e.dataTransfer.files.length) openChosen(e.dataTransfer.files);
  });
  window.addEventListener('resize', fitScreen);
  document.addEventListener('fullscreenchange', fitScreen);
  fitScreen();

  async function start() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
      showMessage('Este navegador no puede abrir el lector',
                  'Lector necesita WebAssembly, que este navegador no tiene o tiene desactivado. ' +
                  'Use una versión reciente de Firefox, Chrome, Edge o Safari.', '', true);
      return;
    }
    let book;
    try {
      await loadProgram();
    } catch (e) {
      showMessage('No se pudo cargar el lector', e.message || String(e), '', true);
      return;
    }
    try {
      book = await siteBook(new URLSearchParams(location.search).get('book') || DefaultBook);
    } catch (e) {
      showMessage('No se pudo cargar el libro', e.message || String(e), '', true);
      return;
    }
    try {
      await startReader(book);
    } catch (e) {
      showMessage('El lector no pudo empezar', e.message || String(e), run.output.join('\n'), true);
    }
  }
  start();
})();
