// The page around the editor's canvas: opening files (the file input and
// drops), downloads, the page's folder, and the work kept in the browser's
// storage (IndexedDB) for a reload. Runs before the program starts (it is
// emscripten's --pre-js); the program calls Module.tovikPage back.
(function () {
  "use strict";

  var byId = function (id) { return document.getElementById(id); };
  var params = new URLSearchParams(location.search);
  // seed=N repeats the random rows, as the desktop's --seed does.
  if (/^[0-9]+$/.test(params.get("seed") || "")) Module.arguments = ["--seed", params.get("seed")];
  Module.canvas = byId("screen");
  // The right button picks a colour; the browser's menu would cover it.
  Module.canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });
  Module.tovikLoadStart = performance.now();

  var ready = false;
  var waiting = [];  // what the page asked before the program ran
  var whenReady = function (f) { if (ready) f(); else waiting.push(f); };
  var previousRun = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    if (previousRun) previousRun();
    // main runs right after this; what waited goes to it at its first wait.
    setTimeout(function () {
      ready = true;
      waiting.splice(0).forEach(function (f) { f(); });
    }, 0);
  };

  // Bytes into the program's memory for the length of one call.
  var encoder = new TextEncoder();
  var withBytes = function (bytes, f) {
    var p = Module._malloc(Math.max(1, bytes.length));
    Module.HEAPU8.set(bytes, p);
    try { return f(p, bytes.length); } finally { Module._free(p); }
  };
  var withText = function (text, f) {
    var bytes = encoder.encode(text);
    var z = new Uint8Array(bytes.length + 1);
    z.set(bytes);
    return withBytes(z, function (p) { return f(p); });
  };

  // ------------------------------------------------------------ notes

  var note = function (text) {
    var notes = byId("notes");
    var p = document.createElement("p");
    p.textContent = text;
    notes.appendChild(p);
    while (notes.childNodes.length > 6) notes.removeChild(notes.firstChild);
  };

  // ------------------------------------------------------------ downloads

  var download = function (name, bytes) {
    var url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    var a = document.createElement("a");
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  };

  var folder = function (listing) {
    var list = byId("folder");
    list.textContent = "";
    listing.split("\n").forEach(function (line) {
      if (!line) return;
      var parts = line.split("\t");
      var li = document.createElement("li");
      var b = document.createElement("button");
      b.textContent = parts[0];
      b.title = "Download " + parts[0];
      b.addEventListener("click", function () {
        withText(parts[0], function (p) { Module._tovik_page_download_file(p); });
      });
      var size = document.createElement("span");
      size.className = "size";
      size.textContent = " " + parts[1] + " bytes";
      li.appendChild(b);
      li.appendChild(size);
      list.appendChild(li);
    });
  };

  [["get-pal", 0], ["get-cmp", 1], ["get-bm", 2]].forEach(function (b) {
    byId(b[0]).addEventListener("click", function () {
      whenReady(function () { Module._tovik_page_download_table(b[1]); });
    });
  });

  // ------------------------------------------------------------ opening

  var openFiles = function (files) {
    var list = Array.prototype.slice.call(files);
    if (!list.length) return;
    Promise.all(list.map(function (f) { return f.arrayBuffer(); })).then(function (buffers) {
      whenReady(function () {
        buffers.forEach(function (buffer, i) {
          withText(list[i].name, function (name) {
            withBytes(new Uint8Array(buffer), function (p, n) { Module._tovik_page_open(name, p, n); });
          });
        });
        Module._tovik_page_opened_all();
      });
    });
  };

  byId("open").addEventListener("change", function (e) {
    openFiles(e.target.files);
    e.target.value = "";
  });
  var dragging = function (on) { document.body.classList.toggle("dropping", on); };
  document.addEventListener("dragover", function (e) {
    e.preventDefault();
    dragging(true);
  });
  document.addEventListener("dragleave", function (e) {
    if (!e.relatedTarget) dragging(false);
  });
  document.addEventListener("drop", function (e) {
    e.preventDefault();
    dragging(false);
    if (e.dataTransfer) openFiles(e.dataTransfer.files);
  });

  // ------------------------------------------------------------ kept work

  // One record in one store: the work of the last page that had any.
  var database = new Promise(function (resolve) {
    if (!window.indexedDB) return resolve(null);
    var r;
    try { r = indexedDB.open("tovik", 1); } catch (e) { return resolve(null); }
    r.onupgradeneeded = function () { r.result.createObjectStore("work"); };
    r.onsuccess = function () { resolve(r.result); };
    r.onerror = function () { resolve(null); };
  });
  var store = function (mode, f) {
    return database.then(function (db) {
      if (!db) return null;
      return new Promise(function (resolve) {
        var t = db.transaction("work", mode);
        var request = f(t.objectStore("work"));
        t.oncomplete = function () { resolve(request.result); };
        t.onerror = t.onabort = function () { resolve(null); };
      });
    });
  };

  // While the page offers kept work back, the new run's records wait, so
  // that the offered one stays until the user has answered.
  var offering = false;
  var latest = null;  // the last record asked for meanwhile: {bytes, summary} or "forget"
  var keep = function (bytes, summary) {
    if (offering) { latest = { bytes: bytes, summary: summary }; return; }
    store("readwrite", function (s) {
      return s.put({ bytes: bytes, summary: summary, time: Date.now() }, "last");
    });
  };
  var forget = function () {
    if (offering) { latest = "forget"; return; }
    store("readwrite", function (s) { return s.delete("last"); });
  };
  var timer = 0;
  var changed = function () {
    // The changes of a drag or of typing go into one record.
    if (timer) return;
    timer = setTimeout(function () {
      timer = 0;
      Module._tovik_page_keep();
    }, 400);
  };
  var keepNow = function () {
    if (!timer) return;
    clearTimeout(timer);
    timer = 0;
    Module._tovik_page_keep();
  };
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") keepNow();
  });
  window.addEventListener("pagehide", keepNow);

  var answered = function () {
    offering = false;
    byId("offer").hidden = true;
  };
  store("readonly", function (s) { return s.get("last"); }).then(function (record) {
    if (!record || !record.bytes) return;
    offering = true;
    byId("offer-when").textContent = new Date(record.time).toLocaleString();
    byId("offer-what").textContent = record.summary;
    byId("offer").hidden = false;
    byId("restore").onclick = function () {
      answered();
      latest = null;
      whenReady(function () {
        withBytes(record.bytes, function (p, n) { Module._tovik_page_restore(p, n); });
      });
    };
    byId("discard").onclick = function () {
      answered();
      var last = latest;
      latest = null;
      if (last && last !== "forget") keep(last.bytes, last.summary); else forget();
    };
  });

  // ------------------------------------------------------------ the end

  var ended = function (status) {
    Module.tovikEnded = status;
    byId("ended").hidden = false;
  };
  byId("reload").addEventListener("click", function () { location.reload(); });

  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.warn(text); };
  Module.tovikPage = {
    download: download, folder: folder, note: note, changed: changed, keep: keep,
    forget: forget, ended: ended
  };
})();
