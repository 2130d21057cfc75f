'use strict';
// The page around the game: its options from the address, settings kept in the browser's storage,
// sound and fullscreen on the first touch, the offline copy, and what only a page knows told to the
// game (touches the system took back, the safe area, a lost WebGL context, a phone's screen).

// ?arg=--bots&arg=1234 runs the game as `cornerclash --bots 1234`. Options only reach the game's
// own virtual file system, never the machine's.
const gameArgs = new URLSearchParams(location.search).getAll('arg');
const statusBox = document.getElementById('status');
const settingsRoot = '/libsdl';
const settingsDbVersion = 21;  // the browser file system's own

// Whether the browser keeps the settings at all: not where it has no IndexedDB (some private modes
// and embedded browsers) or cannot read it. The game then plays with them in memory and says so.
let settingsKept = true;
function settingsForThisVisit(why) {
  settingsKept = false;
  Module.ccSettingsKept = false;
  console.warn('cornerclash: settings kept for this visit only:', why);
}
function browserStorage() {
  try { return window.indexedDB || null; } catch (e) { return null; }  // a sandboxed frame throws
}

// One copy to the browser's storage at a time; a request during one runs once it is done. A copy
// that fails (the storage full, the database gone) is tried again a little later, and a later
// request does not wait for that.
let saving = false, saveAgain = false, retryTimer = 0, failures = 0;
function saveSettings() {
  if (!settingsKept) return;
  if (saving) { saveAgain = true; return; }
  clearTimeout(retryTimer);
  retryTimer = 0;
  saving = true;
  FS.syncfs(false, (err) => {
    saving = false;
    if (err) {
      failures++;
      if (failures === 1) console.warn('cornerclash: settings not kept by the browser yet, trying again:', err);
      saveAgain = false;  // the next copy takes everything
      retryTimer = setTimeout(saveSettings, Math.min(30, 2 ** (failures - 1)) * 1000);
      return;
    }
    failures = 0;
    if (saveAgain) { saveAgain = false; saveSettings(); }
  });
}

// Mends the browser file system's storage where it fails the game: a copy the browser aborts
// (quota full) answers with an error instead of never, and a deleted or upgraded database is let go
// at once instead of blocking whoever asked, the settings then written to the new one.
function watchSettingsStorage() {
  let answer = null;  // the answer of the copy now opening its transaction
  const reconcile = IDBFS.reconcile;
  IDBFS.reconcile = (src, dst, callback) => {
    let answered = false;
    answer = (err) => { if (!answered) { answered = true; callback(err); } };
    try { return reconcile(src, dst, answer); } finally { answer = null; }
  };
  const getDB = IDBFS.getDB;
  IDBFS.getDB = (name, callback) => getDB(name, (err, db) => {
    if (db && !db.ccWatched) {
      db.ccWatched = true;
      const forget = () => { if (IDBFS.dbs[name] === db) delete IDBFS.dbs[name]; };
      db.onversionchange = () => { db.close(); forget(); saveSettings(); };
      db.onclose = forget;  // closed by the browser itself
      const transaction = db.transaction;
      db.transaction = function(...args) {
        const t = transaction.apply(this, args);
        const reply = answer;
        if (reply) t.addEventListener('abort', () => reply(t.error || new Error('the copy was aborted')));
        return t;
      };
    }
    callback(err, db);
  });
}

function logLine(text) {
  // The game's errors stay errors; its notes and warnings are not the page's failures.
  if (/^(ERROR|CRITICAL|cornerclash:)/.test(text)) console.error(text); else console.warn(text);
}

// A first visit makes the page's IndexedDB storage, which takes the browser tens of milliseconds:
// begun here, before the game's script has even arrived. The database is the one the file system
// opens next (its name, version, store and index), so that it finds it made.
function openSettingsEarly() {
  const idb = browserStorage();
  let req;
  try { req = idb && idb.open(settingsRoot, settingsDbVersion); } catch (e) { return; }
  if (!req) return;
  req.onerror = (e) => e.preventDefault();  // the file system's own open reports it
  req.onupgradeneeded = () => {
    const db = req.result;
    const store = db.objectStoreNames.contains('FILE_DATA') ? req.transaction.objectStore('FILE_DATA')
                                                            : db.createObjectStore('FILE_DATA');
    if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
  };
  req.onsuccess = () => req.result.close();
}
openSettingsEarly();

// The game's settings folder lives in IndexedDB, read before the game starts. Its database is opened
// while the game's code still compiles, but the files are made only once the game's memory exists:
// the file system cannot write before, and an IndexedDB that answers first (Firefox's) left the
// settings file empty, to be set aside as broken with every setting in it. Without storage the
// folder stays one in memory.
function readSettings() {
  FS.mkdir(settingsRoot);
  if (!browserStorage()) {
    settingsForThisVisit('this browser gives the page no IndexedDB');
    return;
  }
  watchSettingsStorage();
  FS.mount(IDBFS, {}, settingsRoot);
  Module.addRunDependency('settings');
  IDBFS.getDB(settingsRoot, () => {});  // kept open for the read below
  whenMemory(() => FS.syncfs(true, (err) => {
    if (err) {
      FS.unmount(settingsRoot);
      settingsForThisVisit(err);
    }
    Module.removeRunDependency('settings');
  }));
}

// The memory is made just before the code's own run dependency goes.
function whenMemory(then) {
  if (Module.HEAP8) { then(); return; }
  let done = false;
  Module.monitorRunDependencies = () => {
    if (done || !Module.HEAP8) return;
    done = true;
    then();
  };
}

// Safari deletes a site's storage after a week without a visit unless it is asked to keep it; asked
// once a finger has touched the page, since some browsers ask the player.
function keepStorage() {
  document.removeEventListener('touchend', keepStorage, true);
  document.removeEventListener('mouseup', keepStorage, true);
  const storage = navigator.storage;
  if (!settingsKept || !storage || !storage.persist || !storage.persisted) return;
  storage.persisted().then((yes) => yes || storage.persist()).catch(() => {});
}
document.addEventListener('touchend', keepStorage, true);
document.addEventListener('mouseup', keepStorage, true);

var Module = {
  canvas: document.getElementById('canvas'),
  // Runs once the game's script has begun compiling its code.
  preInit: [readSettings],
  print: (text) => console.log(text),
  printErr: logLine,
  ccSaveSettings: saveSettings,
  ccKeepAwake: (on) => keepAwake(on),
  // A phone's small screen, where the smallest controls and texts are made bigger.
  ccPhone: navigator.maxTouchPoints > 0 && Math.min(screen.width, screen.height) < 500,
  // iOS gives a page fullscreen only from the home screen: until it is there, the title says how.
  ccHomeScreenHint: 'standalone' in navigator && navigator.maxTouchPoints > 1 && !navigator.standalone,
  onRuntimeInitialized: () => {
    statusBox.remove();
    keepCanvasHandlers();
    Module.ccMainStartMs = performance.now();
    Module.callMain(gameArgs);
    tellSafeArea();
    // A headless run (--headless) has finished by now; a windowed one has just begun.
    Module.ccMainEndMs = performance.now();
    // Runs right after the game's first frame, in the same animation frame.
    requestAnimationFrame(() => {
      Module.ccFirstFrameMs = performance.now();
      keepOffline();
    });
  },
  onAbort: (what) => { statusBox.textContent = 'Erreur : ' + what; },
};

function pageHidden() {
  if (Module.calledRun && Module._cc_page_hidden) Module._cc_page_hidden();
  // A copy waiting to be tried again is tried now: a hidden page may never run its timer.
  if (retryTimer) saveSettings();
}
document.addEventListener('visibilitychange', () => {
  if (document.hidden) {
    pageHidden();
    sleepSound();
  } else {
    wakeSound(false);
  }
});
window.addEventListener('pagehide', pageHidden);
window.addEventListener('pageshow', () => wakeSound(false));
window.addEventListener('focus', () => wakeSound(false));

// The screen's safe area, clear of a notch and the home indicator (the page covers the whole screen:
// viewport-fit=cover), as CSS gives it; the game keeps its controls inside. Measured again whenever
// the page changes size or turns.
const safeProbe = document.createElement('div');
safeProbe.style.cssText = 'position:fixed;left:0;top:0;visibility:hidden;pointer-events:none;padding:' +
    'env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
document.body.appendChild(safeProbe);
function tellSafeArea() {
  if (!Module.calledRun || !Module._cc_safe_area) return;
  const style = getComputedStyle(safeProbe);
  const px = (v) => Math.round((parseFloat(v) || 0) * (window.devicePixelRatio || 1));
  Module._cc_safe_area(px(style.paddingLeft), px(style.paddingTop), px(style.paddingRight), px(style.paddingBottom));
}
window.addEventListener('resize', tellSafeArea);
window.addEventListener('orientationchange', () => requestAnimationFrame(tellSafeArea));

// A lost WebGL context (a GPU reset, the browser short of memory) comes back only for a page that
// says it wants it; the game draws nothing meanwhile and makes its drawing again once it is back.
Module.canvas.addEventListener('webglcontextlost', (e) => {
  e.preventDefault();
  if (Module.calledRun && Module._cc_drawing_lost) Module._cc_drawing_lost(1);
});
Module.canvas.addEventListener('webglcontextrestored', () => {
  if (Module.calledRun && Module._cc_drawing_lost) Module._cc_drawing_lost(0);
});

// Letting go of a WebGL context also drops every event handler on its canvas, SDL's touches and mouse
// among them: the game's drawing made again after a lost context would then hear no finger.
function keepCanvasHandlers() {
  if (typeof JSEvents !== 'object' || typeof JSEvents.removeAllHandlersOnTarget !== 'function') return;
  const removeAll = JSEvents.removeAllHandlersOnTarget;
  JSEvents.removeAllHandlersOnTarget = (target, ...rest) => {
    if (target !== Module.canvas) return removeAll(target, ...rest);
  };
}

// A touch the system took back (a gesture, the notification shade, palm rejection) is no lift, but
// SDL reports it as one, which would drop a dragged token or fire a dash. The game hears of it here,
// in the capture phase, and SDL not at all: its handler would also try to cancel an event that
// cannot be, which the browser reports. SDL forgets the touch when its id goes down again.
function touchesCancelled(e) {
  if (!Module.calledRun || e.target !== Module.canvas || !e.changedTouches.length) return;
  e.stopImmediatePropagation();
  // As SDL keeps them: 32-bit.
  const ids = new Int32Array(Array.from(e.changedTouches, (t) => t.identifier));
  Module.ccall('cc_touches_cancelled', null, ['array', 'number'], [new Uint8Array(ids.buffer), ids.length]);
}
window.addEventListener('touchcancel', touchesCancelled, true);

// Sound stops while the page is hidden and comes back with it. The system may also take it (a call,
// the lock screen: "interrupted" on Safari) or leave it suspended: while the page is seen, sound once
// started is started again at once, or at the next touch where the browser wants one. The first start
// is always a touch's: browsers start sound only from a user activation, which a lifted finger gives.
let soundStarted = false, watchedSound = null;
function soundContext() {
  const ctx = Module.SDL2 && Module.SDL2.audioContext;
  if (ctx && ctx !== watchedSound) {
    watchedSound = ctx;
    ctx.addEventListener('statechange', () => {
      if (ctx.state === 'running') soundStarted = true;
      else wakeSound(false);
    });
  }
  return ctx;
}
function wakeSound(byTouch) {
  const ctx = soundContext();
  if (!ctx || document.hidden || ctx.state === 'running' || ctx.state === 'closed') return;
  if (byTouch || soundStarted) ctx.resume().catch(() => {});
}
function sleepSound() {
  const ctx = soundContext();
  if (ctx && ctx.state === 'running') ctx.suspend().catch(() => {});
}
for (const type of ['touchend', 'pointerup', 'mouseup', 'keydown'])
  document.addEventListener(type, () => wakeSound(true), true);

// A tablet plays best fullscreen and landscape: asked once, on the first touch, where allowed. An
// iPhone has no fullscreen for pages (the home screen gives it), an older Safari answers with no
// promise, and iOS locks no orientation: whatever is missing is left out, quietly.
function fullscreenOnce() {
  document.removeEventListener('touchend', fullscreenOnce, true);
  const root = document.documentElement;
  if (document.fullscreenElement || typeof root.requestFullscreen !== 'function' ||
      document.fullscreenEnabled === false || matchMedia('(display-mode: fullscreen)').matches ||
      matchMedia('(display-mode: standalone)').matches) return;
  let asked;
  try { asked = root.requestFullscreen({navigationUI: 'hide'}); } catch (e) { return; }
  if (!asked || typeof asked.then !== 'function') return;
  asked.then(() => {
    const o = screen.orientation;
    if (o && typeof o.lock === 'function') return o.lock('landscape');
  }).catch(() => {});
}
document.addEventListener('touchend', fullscreenOnce, true);

// The screen stays on during a match, where a player may wait a while without touching it. The
// browser lets the lock go whenever the page is hidden: it is asked for again when the page is seen.
let wakeWanted = false, wakeLock = null, wakeAsking = false, wakeAsks = 0;
function keepAwake(on) {
  wakeWanted = on;
  if (on) { askWake(); return; }
  if (wakeLock) wakeLock.release().catch(() => {});
  wakeLock = null;
}
function askWake() {
  if (!wakeWanted || wakeLock || wakeAsking || document.hidden || !navigator.wakeLock) return;
  wakeAsking = true;
  wakeAsks++;
  navigator.wakeLock.request('screen').then((lock) => {
    wakeAsking = false;
    if (!wakeWanted) { lock.release().catch(() => {}); return; }
    wakeLock = lock;
    lock.addEventListener('release', () => { if (wakeLock === lock) wakeLock = null; });
  }, () => { wakeAsking = false; });
}
document.addEventListener('visibilitychange', () => { if (!document.hidden) askWake(); });

// Registered once the game is on screen: installing it fetches every file of the page again, which
// would compete with the page's own first loads.
function keepOffline() {
  if ('serviceWorker' in navigator && location.protocol !== 'file:')
    navigator.serviceWorker.register('sw.js').catch((err) => console.warn('cornerclash: no offline copy:', err));
}
