// Runs inside brickwise.js before the game starts (emscripten's --pre-js).
//
// The game's data folder (/persistent: the saved record, the device id, the event log) lives in
// memory like the rest of the page's file system. Here it is mounted on IndexedDB, filled from
// what an earlier visit saved before main() runs, and copied back after every save point
// (the engine's PersistentStorage::Commit calls Module.brickwiseCommit).
var Module = typeof Module !== 'undefined' ? Module : {};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/persistent');
  FS.mount(IDBFS, {}, '/persistent');
  addRunDependency('brickwise-storage');
  FS.syncfs(true, function (err) {
    if (err) console.warn('brickwise: the saved game could not be read from the browser storage: ' + err);
    removeRunDependency('brickwise-storage');
  });
});

// commits: save points so far; flushed: those already in IndexedDB; busy while a copy runs.
Module.brickwiseStorage = { commits: 0, flushed: 0, busy: false, errors: 0 };
Module.brickwiseCommit = function () {
  var s = Module.brickwiseStorage;
  s.commits++;
  if (s.busy) return; // the copy under way is followed by one more (below)
  s.busy = true;
  var covering = s.commits;
  FS.syncfs(false, function done(err) {
    if (err) {
      s.errors++;
      console.warn('brickwise: the game could not be saved to the browser storage: ' + err);
    }
    s.flushed = covering;
    if (s.commits !== covering) {
      covering = s.commits;
      FS.syncfs(false, done);
      return;
    }
    s.busy = false;
  });
};

// The first drawn frame: the loading line goes, and the time is kept for anyone measuring.
Module.brickwiseFirstFrame = function () {
  Module.firstFrameMs = performance.now();
  console.log('brickwise: first frame after ' + Math.round(Module.firstFrameMs) + ' ms');
  var loading = document.getElementById('loading');
  if (loading) loading.remove();
  if (Module.onFirstFrame) Module.onFirstFrame();
};

// The page hook: the game's state as an object (see brickwise_state in app/web/WebMain.cpp).
Module.brickwiseState = function () {
  return JSON.parse(UTF8ToString(Module._brickwise_state()));
};

// The Web Audio context the game's OpenAL plays through: 'running' once the browser lets the
// page make sound (after the first touch, click or key), 'suspended' before, 'none' without one.
Module.brickwiseAudioState = function () {
  return typeof AL !== 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx.state : 'none';
};

Module.print = Module.print || function (text) { console.log(text); };
Module.printErr = Module.printErr || function (text) { console.warn(text); };
Module.onAbort = function (what) {
  var loading = document.getElementById('loading');
  if (loading) loading.textContent = 'Brickwise stopped: ' + what;
  console.error('brickwise: stopped: ' + what);
};
