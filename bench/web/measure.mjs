// The page's figures in headless Chromium (docs/PERFORMANCE.md, "In a
// browser"): the size of what the browser loads, the time from the start
// of the page's load to its first frame, the time from a key to the frame
// that shows it, and the processor time of a page left alone.
//
//   (cd tests/web && npm ci)      # once: the test driver
//   node bench/web/measure.mjs [LOADS] [IDLE_SECONDS]    (defaults: 20 10)
//
// Needs the web build in build-web/ (scripts/setup-web.sh --tests build-web)
// and Chromium on PATH.
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import {
  launchBrowser,
  openEditor,
  pageDir,
  servePage,
  settle,
  typeStatement,
} from "../../tests/web/support.mjs";

const loads = Number(process.argv[2] || 20);
const idleSeconds = Number(process.argv[3] || 10);

const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v[Math.floor(v.length / 2)];
};
const ms = (v) => `${v.toFixed(1)} ms`;

// ------------------------------------------------------------ size

function sizes() {
  const file = (name) => fs.readFileSync(path.join(pageDir, name));
  const served = ["index.html", "index.js", "index.wasm"].map(file);
  const raw = served.reduce((n, b) => n + b.length, 0);
  const gzipped = served.reduce((n, b) => n + zlib.gzipSync(b, { level: 9 }).length, 0);
  const single = file("tovik.html");
  return {
    "index.html": served[0].length,
    "index.js": served[1].length,
    "index.wasm": served[2].length,
    "script and wasm": served[1].length + served[2].length,
    "all three": raw,
    "all three, gzip -9": gzipped,
    "tovik.html (one file)": single.length,
  };
}

// ------------------------------------------------------------ load

// A fresh context each time: nothing cached. The figure is the page's own
// clock from the start of navigation to the first picture on the canvas.
async function loadTimes(browser, server) {
  const firsts = [];
  for (let i = 0; i < loads; ++i) {
    const editor = await openEditor(browser, server, "seed=1");
    firsts.push(await editor.page.evaluate(() => Module.tovikFirstPresent));
    await editor.close();
  }
  return firsts;
}

// The same for the page in one file, opened from disk.
async function singleFileLoadTimes(browser) {
  const firsts = [];
  for (let i = 0; i < loads; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(`file://${path.join(pageDir, "tovik.html")}?seed=1`);
    await page.waitForFunction(() => Module.tovikFirstPresent > 0);
    firsts.push(await page.evaluate(() => Module.tovikFirstPresent));
    await context.close();
  }
  return firsts;
}

// ------------------------------------------------------------ key to frame

// For each key: from the key event (its time stamp) to the canvas update,
// and how many frames began in between (0: the frame after the key shows
// it).
async function keyToFrame(browser, server) {
  const editor = await openEditor(browser, server, "seed=1");
  const { page } = editor;
  await page.evaluate(() => {
    window.tovikKeyTimes = [];
    window.tovikFrames = 0;
    const count = () => {
      ++window.tovikFrames;
      requestAnimationFrame(count);
    };
    requestAnimationFrame(count);
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      window.tovikPutFrame = window.tovikFrames;
      return put.apply(this, args);
    };
    window.addEventListener(
      "keydown",
      (e) => {
        window.tovikPending = { at: e.timeStamp, presents: Module.tovikPresents, frames: window.tovikFrames };
      },
      true,
    );
  });
  const latencies = [];
  const frames = [];
  const keys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789".split("");
  for (let round = 0; round < 3; ++round) {
    for (const key of keys) {
      await page.keyboard.press(key);
      const r = await page.waitForFunction(
        () => {
          const p = window.tovikPending;
          if (!p || Module.tovikPresents === p.presents) return null;
          return { latency: Module.tovikLastPresent - p.at, frames: window.tovikPutFrame - p.frames };
        },
        { polling: "raf" },
      );
      const { latency, frames: f } = await r.jsonValue();
      latencies.push(latency);
      frames.push(f);
    }
    // Ctrl+Home clears the line for the next round.
    await typeStatement(page, "");
  }
  await editor.close();
  return { latencies, frames };
}

// ------------------------------------------------------------ idle

async function processTime(session) {
  const { processInfo } = await session.send("SystemInfo.getProcessInfo");
  return processInfo.reduce((t, p) => t + p.cpuTime, 0);
}

async function idle(browser, server, blinking) {
  const editor = await openEditor(browser, server, "seed=1");
  const { page } = editor;
  if (blinking) {
    await page.keyboard.press("F6");
    await settle(page);
  }
  await new Promise((r) => setTimeout(r, 1000));
  const session = await page.createCDPSession();
  await session.send("Performance.enable");
  const browserSession = await browser.target().createCDPSession();
  const metric = async (name) =>
    (await session.send("Performance.getMetrics")).metrics.find((m) => m.name === name).value;
  const before = {
    task: await metric("TaskDuration"),
    cpu: await processTime(browserSession),
    wakes: await page.evaluate(() => Module._tovik_page_sleeps()),
    presents: await page.evaluate(() => Module.tovikPresents),
    at: Date.now(),
  };
  await new Promise((r) => setTimeout(r, idleSeconds * 1000));
  const seconds = (Date.now() - before.at) / 1000;
  const result = {
    "page's main thread": `${((100 * ((await metric("TaskDuration")) - before.task)) / seconds).toFixed(3)} %`,
    "all of Chromium's processes": `${((100 * ((await processTime(browserSession)) - before.cpu)) / seconds).toFixed(2)} %`,
    "wakes a second": ((await page.evaluate(() => Module._tovik_page_sleeps())) - before.wakes) / seconds,
    "frames drawn a second": ((await page.evaluate(() => Module.tovikPresents)) - before.presents) / seconds,
  };
  await editor.close();
  return result;
}

// ------------------------------------------------------------

const server = await servePage();
const browser = await launchBrowser();
try {
  console.log("size (bytes):", sizes());
  const firsts = await loadTimes(browser, server);
  console.log(`load to first frame over ${loads} loads: median ${ms(median(firsts))}, ` +
    `fastest ${ms(Math.min(...firsts))}, slowest ${ms(Math.max(...firsts))}`);
  const single = await singleFileLoadTimes(browser);
  console.log(`the same, tovik.html from disk: median ${ms(median(single))}, ` +
    `fastest ${ms(Math.min(...single))}, slowest ${ms(Math.max(...single))}`);
  const k = await keyToFrame(browser, server);
  console.log(`key to canvas over ${k.latencies.length} keys: median ${ms(median(k.latencies))}, ` +
    `slowest ${ms(Math.max(...k.latencies))}; frames begun in between: ` +
    `${Math.min(...k.frames)} to ${Math.max(...k.frames)}`);
  console.log(`idle for ${idleSeconds} s, cursor blink off (as it starts):`, await idle(browser, server, false));
  console.log(`idle for ${idleSeconds} s, cursor blink on (F6):`, await idle(browser, server, true));
} finally {
  await browser.close();
  server.close();
}
