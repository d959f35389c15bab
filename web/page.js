// The page around the game: one tab at a time (Web Locks), the data folder kept in IndexedDB,
// the loading screen, the phone's keyboard, pausing with the page, reminders, export and import,
// and window.Mimbleton for tests and tools.
'use strict';
(function () {
  const DATA = '/home/web_user/.local/share/mimbleton';
  const params = new URLSearchParams(location.search);
  const status = document.getElementById('status');
  const fill = document.getElementById('fill');
  const loading = document.getElementById('loading');
  const notice = document.getElementById('notice');
  const canvas = document.getElementById('canvas');
  const typeField = document.getElementById('type');

  function tell(text) {
    notice.textContent = text;
    notice.style.display = 'block';
  }

  // Bytes received of the code and the packed files, whichever reports them.
  const received = {};
  const expected = {};
  function progress(name, got, total) {
    received[name] = got;
    if (total) expected[name] = total;
    const sum = (o) => Object.values(o).reduce((a, b) => a + b, 0);
    const total_ = sum(expected);
    const fraction = total_ ? Math.min(1, sum(received) / total_) : 0;
    fill.style.width = (fraction * 100).toFixed(1) + '%';
    status.textContent = '読み込み中… ' + (sum(received) / 1048576).toFixed(1) + ' MB';
  }

  // The data folder lives in memory and is copied to IndexedDB after every save point. While a
  // copy is on its way the game waits (Module.mimbletonCopying: no frame runs, and the frame
  // that saved is not shown), so that a save point the player has seen is in storage. One
  // copy at a time; a save point during one gets a copy of its own after it. Storage that
  // could not be read at the start is never written: it may hold a herd this page never saw.
  const COPY_PATIENCE_MS = 3000;  // a copy that takes longer no longer holds the game
  let refused = false, copying = false, again = false, patience = 0;
  const persisted = [];
  function refuse(why, error) {
    refused = true;
    Module.mimbletonStorageFailed = true;
    console.warn('mimbleton: no persistent storage (' + why + '); playing in memory', error || '');
  }
  function persist() {
    if (refused) { persisted.splice(0).forEach((resolve) => resolve(false)); return; }
    if (copying) { again = true; return; }
    copying = true;
    Module.mimbletonCopying = true;
    clearTimeout(patience);
    patience = setTimeout(() => {
      console.warn('mimbleton: the browser storage is slow to save; playing on');
      Module.mimbletonCopying = false;
    }, COPY_PATIENCE_MS);
    Module.FS.syncfs(false, (error) => {
      copying = false;
      if (error) {
        if (!Module.mimbletonStorageFailed) console.warn('mimbleton: the browser storage refused the save', error);
        Module.mimbletonStorageFailed = true;
      } else {
        Module.mimbletonStorageFailed = false;
      }
      if (again) { again = false; persist(); return; }
      clearTimeout(patience);
      Module.mimbletonCopying = false;
      persisted.splice(0).forEach((resolve) => resolve(!error));
    });
  }
  function whenPersisted() {
    return new Promise((resolve) => {
      persisted.push(resolve);
      if (!copying) persist();
    });
  }
  // The store is written as the desktop's is (SQLite's synchronous=FULL): each copy is on
  // disk, not only handed to the system, when it counts as done.
  function strictWrites(db) {
    return {transaction: (stores, mode) =>
      mode === 'readwrite' ? db.transaction(stores, mode, {durability: 'strict'}) : db.transaction(stores, mode)};
  }
  function mountStore() {
    const FS = Module.FS, IDBFS = Module.IDBFS;
    FS.mkdirTree(DATA);
    // No IndexedDB at all (some private windows): the folder stays in memory.
    if (!window.indexedDB) return refuse('no IndexedDB');
    try {
      FS.mount(IDBFS, {}, DATA);
    } catch (error) {
      return refuse('no IndexedDB file system', error);
    }
    Module.addRunDependency('mimbleton-store');
    IDBFS.getDB(DATA, (error, db) => {
      if (error) {
        refuse('IndexedDB refused to open', error);
        Module.removeRunDependency('mimbleton-store');
        return;
      }
      IDBFS.dbs[DATA] = strictWrites(db);
      // A copy whose write can't even start (a connection the browser has closed) fails as a
      // copy, instead of throwing inside an IndexedDB event and never answering.
      const reconcile = IDBFS.reconcile;
      IDBFS.reconcile = (src, dst, done) => {
        try {
          reconcile(src, dst, done);
        } catch (error) {
          done(error);
        }
      };
      FS.syncfs(true, (error) => {
        if (error) refuse('IndexedDB could not be read', error);
        Module.removeRunDependency('mimbleton-store');
      });
    });
  }

  // One reminder pending at a time, as the desktop's timer; shown while the page lives.
  let reminder = 0;
  function remind(text, seconds) {
    clearTimeout(reminder);
    reminder = 0;
    if (text === null || !('Notification' in window)) return;
    const show = () => {
      if (Notification.permission !== 'granted') return;
      navigator.serviceWorker && navigator.serviceWorker.ready
        ? navigator.serviceWorker.ready.then((reg) => reg.showNotification('Mimbleton', {body: text, icon: 'icon-192.png'}))
        : new Notification('Mimbleton', {body: text, icon: 'icon-192.png'});
    };
    reminder = setTimeout(show, Math.min(seconds * 1000, 2147483647));
  }
  function askForNotifications() {
    if ('Notification' in window && Notification.permission === 'default') Notification.requestPermission().catch(() => {});
  }

  const args = [];
  if (params.has('now') && /^[0-9]+$/.test(params.get('now'))) args.push('--now', params.get('now'));
  // A development build plays as a player's unless asked (?development): no debug overlay.
  args.push(params.has('development') ? '--development' : '--release');

  var Module = window.Module = {
    canvas: canvas,
    arguments: args,
    mimbletonPersist: persist,
    mimbletonRemind: remind,
    mimbletonStorageFailed: false,
    mimbletonCopying: false,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) progress('data', +m[1], +m[2]);
    },
    // The code is fetched here, so that its bytes count on the loading screen too.
    instantiateWasm: (imports, done) => {
      fetch('mimbleton.wasm').then((response) => {
        const total = +response.headers.get('Content-Length') || 0;
        // The response itself compiles as it arrives (the browser keeps the compiled code of a
        // cached one for the next start); a copy of it counts the bytes.
        const reader = response.clone().body.getReader();
        let got = 0;
        const count = () => reader.read().then(({done: end, value}) => {
          if (end) return;
          got += value.length;
          progress('code', got, total);
          return count();
        });
        count();
        return WebAssembly.instantiateStreaming(response, imports);
      }).then((result) => done(result.instance, result.module))
        .catch((error) => { status.textContent = '読み込めませんでした'; console.error(error); });
      return {};
    },
    preRun: [() => {
      Module.ENV.MIMBLETON_ASSETS = '/assets';
      mountStore();
    }],
    onRuntimeInitialized: () => {
      window.Mimbleton.ready = true;
      // The copy kept for offline starts is fetched once the game runs, not against its own load.
      if ('serviceWorker' in navigator && (location.protocol === 'https:' || location.hostname === '127.0.0.1' ||
                                           location.hostname === 'localhost'))
        navigator.serviceWorker.register('sw.js').catch((error) => console.warn('mimbleton: no service worker', error));
      loading.style.display = 'none';
    },
  };

  // Tests and tools: the scene as the script's dump writes it, with rects in canvas pixels from
  // the top left, and the herd as `mimbleton-prefs export` writes it.
  window.Mimbleton = {
    ready: false,
    dump: () => {
      const scene = JSON.parse(Module.UTF8ToString(Module._mimbleton_dump()));
      // The canvas has the screen's pixels (the device's pixel ratio); the frame is the
      // largest of the game's proportions in it, centred.
      const scale = Math.min(canvas.width / 640, canvas.height / 1136);
      const left = (canvas.width - 640 * scale) / 2, top = (canvas.height - 1136 * scale) / 2;
      for (const object of scene) {
        if (!Array.isArray(object.rect)) continue;
        const [x, y, w, h] = object.rect;
        object.rect = [left + x * scale, top + y * scale, w * scale, h * scale];
      }
      return scene;
    },
    exportHerd: () => Module.UTF8ToString(Module._mimbleton_export()),
    frameDrawn: () => Module._mimbleton_frame_drawn() === 1,
    persisted: whenPersisted,
    hide: () => hidden(true),
    show: () => hidden(false),
  };

  // A hidden page does what the phone's pause does: save, flush, and copy to storage at once.
  let isHidden = false;
  function hidden(yes) {
    if (!window.Mimbleton.ready || isHidden === yes) return;
    isHidden = yes;
    Module._mimbleton_set_hidden(yes ? 1 : 0);
    if (yes) persist();
  }
  document.addEventListener('visibilitychange', () => hidden(document.visibilityState === 'hidden'));
  window.addEventListener('pagehide', () => hidden(true));
  window.addEventListener('pageshow', () => hidden(document.visibilityState === 'hidden'));

  // Sound may start only after a touch; the same touch asks about reminders.
  function firstTouch() {
    askForNotifications();
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  ['pointerdown', 'touchend', 'keydown'].forEach((kind) => document.addEventListener(kind, firstTouch, {capture: true}));
  // No double-tap zoom, no long-press menu.
  document.addEventListener('dblclick', (event) => event.preventDefault(), {passive: false});
  document.addEventListener('gesturestart', (event) => event.preventDefault());

  // The game draws through WebGL. A phone may take the context away (the GPU was reset, memory
  // ran short) and the game cannot rebuild its textures in place: when the context comes back,
  // the herd is saved and the page starts again, as after a pause.
  canvas.addEventListener('webglcontextlost', (event) => event.preventDefault());
  canvas.addEventListener('webglcontextrestored', () => {
    if (!window.Mimbleton.ready) return;
    Module._mimbleton_set_hidden(1);
    whenPersisted().then(() => location.reload());
  });

  // Taken at the next start, before the store opens, as the tool's import while the game is closed.
  async function importHerd(text) {
    Module.FS.writeFile(DATA + '/pending-import.json', text);
    await whenPersisted();
    location.reload();
  }
  window.Mimbleton.importHerd = importHerd;

  // Export and import of the herd, in the JSON of `mimbleton-prefs export`.
  document.getElementById('export').addEventListener('click', () => {
    const text = window.Mimbleton.exportHerd();
    if (!text) return;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], {type: 'application/json'}));
    link.download = 'mimbleton-herd.json';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });
  const importFile = document.getElementById('importFile');
  document.getElementById('import').addEventListener('click', () => importFile.click());
  importFile.addEventListener('change', async () => {
    const file = importFile.files[0];
    if (!file) return;
    await importHerd(new Uint8Array(await file.arrayBuffer()));
  });
  if (params.has('development')) document.getElementById('menu').style.display = 'flex';

  function start() {
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    const script = document.createElement('script');
    script.src = 'mimbleton.js';
    document.body.appendChild(script);
  }

  // One tab plays; another says so and leaves the store alone, as a second desktop copy does.
  if (navigator.locks) {
    navigator.locks.request('mimbleton-store', {ifAvailable: true}, (lock) => {
      if (!lock) {
        loading.style.display = 'none';
        tell('ゲームはほかのタブで開いています。');
        window.Mimbleton.refused = true;
        return undefined;
      }
      start();
      return new Promise(() => {});  // held while the page lives
    });
  } else {
    start();
  }

  // The phone's keyboard: while the game takes text, the hidden field has the focus; what its
  // input methods commit goes to the game as typed text, its editing keys as keys.
  const KEYS = {Backspace: 8, Enter: 13, Escape: 27, Delete: 127, ArrowLeft: 1073741904, ArrowRight: 1073741903,
                Home: 1073741898, End: 1073741901, Tab: 9};
  let composing = false;
  const typeText = (text) => Module.ccall('mimbleton_type', null, ['string'], [text]);
  typeField.addEventListener('compositionstart', () => { composing = true; });
  typeField.addEventListener('compositionend', (event) => {
    composing = false;
    if (event.data) typeText(event.data);
    typeField.value = '';
  });
  typeField.addEventListener('input', (event) => {
    if (composing || event.isComposing) return;
    if (typeField.value) typeText(typeField.value);
    typeField.value = '';
  });
  for (const [kind, down] of [['keydown', 1], ['keyup', 0]]) {
    typeField.addEventListener(kind, (event) => {
      if (composing || event.isComposing || !(event.key in KEYS)) return;
      event.preventDefault();
      Module._mimbleton_key(KEYS[event.key], down);
    });
  }
  function followTyping() {
    if (window.Mimbleton.ready) {
      const typing = Module._mimbleton_typing() === 1;
      if (typing && document.activeElement !== typeField) typeField.focus({preventScroll: true});
      else if (!typing && document.activeElement === typeField) canvas.focus({preventScroll: true});
    }
    requestAnimationFrame(followTyping);
  }
  requestAnimationFrame(followTyping);
  canvas.addEventListener('pointerdown', () => {
    if (document.activeElement !== typeField) canvas.focus({preventScroll: true});
  });
})();
