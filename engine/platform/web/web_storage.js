// The game's data folder (/data: settings, history, ghosts) kept in the browser's IndexedDB,
// one record per file or folder, keyed by its path, in the layout emscripten's IDBFS uses (the
// database "/data", store FILE_DATA: {timestamp, mode, contents}), so earlier visits' records
// load. A copy of the game in a folder of its origin (/a/) has the database "/data /a/".
//
// Loading: each record is read on its own before the game starts. A record that cannot be
// used (no contents, not a file or folder, a key that is not a normalised path inside /data)
// is moved to a database of its own (STORE_ASIDE) and logged; the rest loads. A record that
// cannot even be read stays where it is and is never written over.
//
// Storing: every file the game writes (engine/core/atomic_file.h's hook calls
// Module.storageChanged) marks the folder changed; a copy follows within a second, several
// writes in one, and at once when the page is hidden, frozen or left. A refused copy is
// logged once and the player is told that progress cannot be kept.
var Module = typeof Module !== 'undefined' ? Module : {};
Module.preRun = Module.preRun || [];

(function () {
  var kRoot = '/data';
  // Each copy of the game on an origin (its folder: /, /a/, /b/) keeps a database of its own;
  // the copy at the origin's root keeps the name every copy used before.
  var kSharedDbName = '/data';
  var kScope = window.location.pathname.replace(/[^/]*$/, '');
  var kDbName = kScope === '/' ? kSharedDbName : kSharedDbName + ' ' + kScope;
  var kDbVersion = 21;      // IDBFS's, so its databases open as they are
  var kStore = 'FILE_DATA';
  var kAsideDbName = kDbName + ' (set aside)';
  var kAsideStore = 'RECORDS';
  var kDelayMs = 200;       // writes this close together are copied together
  var kQuoteChars = 120;    // a key in a log line

  var db = null;
  var state = 'loading';    // then 'ready', or 'off' when the storage cannot be used at all
  var stored = {};          // path -> the file's time stamp (ms) when its record was written
  var changed = {};         // paths written since the last copy
  var held = {};            // paths whose records could not be read: never written over
  var timer = null, busy = false, again = false, refusalSaid = false;

  // A value as text for a log line, whatever it is (a Symbol, an object whose toString throws).
  function describe(value) {
    var text;
    try { text = typeof value === 'string' ? value : String(value); } catch (e) {
      try { text = Object.prototype.toString.call(value); } catch (e2) { text = 'something unreadable'; }
    }
    if (value && typeof value === 'object' && value.name && value.message) {
      // An error whose name or message cannot be made text keeps the text made above.
      try { text = String(value.name) + ': ' + String(value.message); } catch (e) { text = text + ' (unreadable)'; }
    }
    return text.length > 200 ? text.slice(0, 200) + '...' : text;
  }
  function quote(key) {
    var text = describe(key);
    return '"' + (text.length > kQuoteChars ? text.slice(0, kQuoteChars) + '...' : text) + '"';
  }

  // The key as a path inside the data folder, or why it is not one.
  function pathProblem(key) {
    if (typeof key !== 'string') return 'is not a path';
    if (key.indexOf('\0') >= 0) return 'is not a path';
    var parts = [];
    key.split('/').forEach(function (p) {
      if (p === '' || p === '.') return;
      if (p === '..') parts.pop(); else parts.push(p);
    });
    var normal = '/' + parts.join('/');
    if (normal !== kRoot && normal.indexOf(kRoot + '/') !== 0) return 'is outside the data folder';
    if (normal !== key) return 'is not a normalised path';
    return null;
  }

  function stampOf(path) {
    var t = FS.stat(path).mtime;
    return t instanceof Date ? t.getTime() : Number(t);
  }

  // Puts one record's file or folder into /data; null, or why it cannot be used.
  function place(path, value) {
    if (path === kRoot) return null;
    if (!value || typeof value !== 'object') return 'has no contents';
    var mode = value.mode, contents = value.contents, bytes;
    if (typeof mode !== 'number') return 'has no file mode';
    try {
      if (FS.isDir(mode)) {
        FS.mkdirTree(path);
      } else if (FS.isFile(mode)) {
        if (contents instanceof Uint8Array) bytes = contents;
        else if (contents instanceof ArrayBuffer) bytes = new Uint8Array(contents);
        else if (ArrayBuffer.isView(contents))
          bytes = new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
        else return 'has no contents';
        // A file whose folder has no record of its own: the folder is made.
        FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
        FS.writeFile(path, bytes);
      } else {
        return 'is neither a file nor a folder';
      }
    } catch (e) {
      return 'cannot be put in the data folder (' + describe(e && e.errno ? 'error ' + e.errno : e) + ')';
    }
    stored[path] = stampOf(path);
    return null;
  }

  function openDb(name, version, upgrade, done) {
    var req;
    try { req = indexedDB.open(name, version); } catch (e) { done(e); return; }
    req.onupgradeneeded = function () { upgrade(req.result, req.transaction); };
    req.onsuccess = function () { done(null, req.result); };
    req.onerror = function (e) { e.preventDefault(); done(req.error || 'refused'); };
  }

  function makeFileStore(database, tx) {
    var store = database.objectStoreNames.contains(kStore) ? tx.objectStore(kStore)
                                                            : database.createObjectStore(kStore);
    if (!store.indexNames.contains('timestamp'))
      store.createIndex('timestamp', 'timestamp', {unique: false});
  }

  // Moves the records that cannot be used to the set-aside database, then out of the game's.
  function setAside(records, done) {
    if (!records.length) { done(); return; }
    function kept(why) {
      records.forEach(function (r) { if (typeof r.key === 'string') held[r.key] = true; });
      console.log('storage: ' + records.length + ' stored record(s) could not be set aside (' +
                  describe(why) + '); they stay as they are');
      done();
    }
    openDb(kAsideDbName, 1, function (database) {
      if (!database.objectStoreNames.contains(kAsideStore))
        database.createObjectStore(kAsideStore, {autoIncrement: true});
    }, function (err, aside) {
      if (err) { kept(err); return; }
      try {
        var tx = aside.transaction([kAsideStore], 'readwrite');
        var store = tx.objectStore(kAsideStore);
        records.forEach(function (r) {
          store.put({key: r.key, record: r.value, reason: r.reason, when: new Date()});
        });
        tx.oncomplete = function () {
          aside.close();
          try {
            var out = db.transaction([kStore], 'readwrite');
            var files = out.objectStore(kStore);
            records.forEach(function (r) { files.delete(r.key); });
            out.oncomplete = function () { done(); };
            out.onabort = function () { kept(out.error); };
          } catch (e) { kept(e); }
        };
        tx.onabort = function () { aside.close(); kept(tx.error); };
      } catch (e) { aside.close(); kept(e); }
    });
  }

  // Reads every record on its own into /data; `done` once the game may start.
  function load(done) {
    function off(why) {
      state = 'off';
      console.log('storage: the browser storage cannot be read (' + describe(why) +
                  '); progress cannot be kept');
      Module.storageRefused('no storage');
      done();
    }
    if (typeof indexedDB === 'undefined' || !indexedDB) { off('no IndexedDB'); return; }
    sourceDb(function (source) {
      loadFrom(source, off, function () {
        if (source === kDbName || !db) { done(); return; }
        // Read from the database all copies shared: this copy's own takes the files over.
        db.close();
        db = null;
        openDb(kDbName, kDbVersion, makeFileStore, function (err, opened) {
          if (err) { off(err); return; }
          db = opened;
          db.onversionchange = function () { db.close(); db = null; state = 'off'; };
          console.log('storage: this copy of the game keeps its files in a database of its own now');
          stored = {};  // none of them is in it yet
          schedule();
          done();
        });
      });
    });
  }

  // The database to read: this copy's own, or on its first visit since copies had their own,
  // the one they all shared (where the browser can list its databases).
  function sourceDb(go) {
    if (kDbName === kSharedDbName || !indexedDB.databases) { go(kDbName); return; }
    indexedDB.databases().then(function (list) {
      var names = list.map(function (d) { return d.name; });
      go(names.indexOf(kDbName) < 0 && names.indexOf(kSharedDbName) >= 0 ? kSharedDbName : kDbName);
    }, function (why) {
      console.log('storage: the browser cannot list its databases (' + describe(why) + ')');
      go(kDbName);
    });
  }

  function loadFrom(name, off, done) {
    openDb(name, kDbVersion, makeFileStore, function (err, opened) {
      if (err) { off(err); return; }
      db = opened;
      // Another tab of a newer build asks for the database: this one lets go of it.
      db.onversionchange = function () { db.close(); db = null; state = 'off'; };
      var records = [], aside = [], tx;
      try { tx = db.transaction([kStore], 'readonly'); } catch (e) { off(e); return; }
      var store = tx.objectStore(kStore);
      var keys = store.getAllKeys();
      keys.onsuccess = function () {
        keys.result.forEach(function (key) {
          var problem = pathProblem(key);
          var one = store.get(key);
          one.onsuccess = function () {
            if (problem) aside.push({key: key, value: one.result, reason: problem});
            else records.push({key: key, value: one.result});
          };
          one.onerror = function (e) {
            e.preventDefault();
            e.stopPropagation();
            if (typeof key === 'string') held[key] = true;
            console.log('storage: the stored record ' + quote(key) + ' cannot be read (' +
                        describe(one.error) + '); it is left as it is');
          };
        });
      };
      tx.oncomplete = function () {
        // Folders before the files in them.
        records.sort(function (a, b) { return a.key < b.key ? -1 : a.key > b.key ? 1 : 0; });
        records.forEach(function (r) {
          var problem = place(r.key, r.value);
          if (problem) aside.push({key: r.key, value: r.value, reason: problem});
        });
        aside.forEach(function (r) {
          console.log('storage: the stored record ' + quote(r.key) + ' ' + r.reason + '; it is set aside');
        });
        setAside(aside, function () { state = db ? 'ready' : 'off'; done(); });
      };
      tx.onabort = function () { off(tx.error); };
    });
  }

  // Every file and folder under /data, by path: {stamp, mode}.
  function localEntries() {
    var out = {}, check = [kRoot];
    while (check.length) {
      var dir = check.pop();
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..' || /\.tmp$/.test(name)) return;
        var path = dir + '/' + name, st = FS.stat(path);
        if (FS.isDir(st.mode)) check.push(path);
        else if (!FS.isFile(st.mode)) return;
        out[path] = {stamp: stampOf(path), mode: st.mode};
      });
    }
    return out;
  }

  function refused(why) {
    if (refusalSaid) return;
    refusalSaid = true;
    console.log('storage: the browser refused to keep the game\'s files (' + describe(why) +
                '); progress cannot be kept');
    Module.storageRefused('storage refused');
  }

  // Copies what changed in /data since the last copy, in one transaction.
  function copy() {
    clearTimeout(timer);
    timer = null;
    if (state !== 'ready') return;
    if (busy) { again = true; return; }
    var local, puts = [], removes = [];
    try { local = localEntries(); } catch (e) { refused(e); return; }
    Object.keys(local).forEach(function (path) {
      if (!held[path] && (stored[path] !== local[path].stamp || changed[path])) puts.push(path);
    });
    Object.keys(stored).forEach(function (path) { if (!local[path]) removes.push(path); });
    var written = changed;
    changed = {};
    if (!puts.length && !removes.length) return;
    function failed(why) {
      busy = false;
      Object.keys(written).forEach(function (path) { changed[path] = true; });
      puts.forEach(function (path) { changed[path] = true; });
      refused(why);
      if (again) { again = false; schedule(); }
    }
    busy = true;
    try {
      var tx = db.transaction([kStore], 'readwrite');
      var store = tx.objectStore(kStore);
      puts.forEach(function (path) {
        var e = local[path], record = {timestamp: new Date(e.stamp), mode: e.mode};
        if (FS.isFile(e.mode)) record.contents = FS.readFile(path);
        store.put(record, path);
      });
      removes.forEach(function (path) { store.delete(path); });
      tx.oncomplete = function () {
        busy = false;
        puts.forEach(function (path) { stored[path] = local[path].stamp; });
        removes.forEach(function (path) { delete stored[path]; });
        if (refusalSaid) {
          refusalSaid = false;
          console.log('storage: the browser keeps the game\'s files again');
          Module.storageRefused(null);
        }
        if (again) { again = false; schedule(); }
      };
      tx.onabort = function () { failed(tx.error); };
      if (typeof tx.commit === 'function') tx.commit();
    } catch (e) {
      failed(e);
    }
  }

  function schedule() {
    if (!timer) timer = setTimeout(copy, kDelayMs);
  }

  // Called by the game after each file it wrote or moved in the data folder.
  Module.storageChanged = function (path) {
    if (typeof path !== 'string' || path.indexOf(kRoot + '/') !== 0) return;
    changed[path] = true;
    if (document.visibilityState === 'hidden') copy(); else schedule();
  };
  // For the page's tests: whether a copy is waiting for its moment, or under way.
  Module.storageState = function () { return {waiting: !!timer, copying: busy}; };

  // What the player reads while the browser will not keep the game's files (null: it does
  // again): a short line at the foot of the screen, in the loading screen's look, for 10 s.
  Module.storageRefused = function (why) {
    var notice = document.getElementById('storage-notice');
    if (!why) { if (notice) notice.hidden = true; return; }
    if (!notice) {
      if (!document.body) return;
      notice = document.createElement('div');
      notice.id = 'storage-notice';
      notice.setAttribute('role', 'status');
      notice.style.cssText =
          'position:fixed;left:50%;bottom:calc(8px + env(safe-area-inset-bottom));transform:translateX(-50%);' +
          'z-index:5;box-sizing:border-box;max-width:90vw;padding:6px 12px;text-align:center;white-space:nowrap;' +
          'font:12px "Updraft Pixel",monospace;line-height:16px;color:#faf8f0;background:#d43e34;' +
          'border:3px solid #faf8f0;box-shadow:3px 3px 0 #101e38;pointer-events:none;' +
          '-webkit-font-smoothing:none';
      document.body.appendChild(notice);
    }
    notice.textContent = 'Progress cannot be kept: ' + why;
    notice.hidden = false;
    clearTimeout(notice.hideTimer);
    notice.hideTimer = setTimeout(function () { notice.hidden = true; }, 10000);
  };

  // Before the page is hidden, frozen or left, whatever is waiting is copied at once.
  window.addEventListener('pagehide', copy);
  document.addEventListener('freeze', copy);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') copy();
  });

  Module.preRun.push(function () {
    FS.mkdir(kRoot);
    addRunDependency('stored-files');
    load(function () { removeRunDependency('stored-files'); });
  });
})();
