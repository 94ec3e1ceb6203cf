// What the page's tests share: the built page served on 127.0.0.1, Debian's
// Chromium driven by puppeteer-core, the desktop program for the pictures
// and files to compare with, and a small PNG reader for its screenshots.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
// The web build and the desktop build, as .ci/run and ./run-tests make them.
export const pageDir = process.env.TOVIK_PAGE_DIR || path.join(root, "build-web/page");
export const program = process.env.TOVIK_PROGRAM || path.join(root, "build/tovik");
export const demoDir = path.join(path.dirname(program), "share/tovik");
export const demoFiles = ["secbase.PAL", "secbase.CMP", "SEC_CMP.bm"];

export function tempDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// ------------------------------------------------------------ serving

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };

// A static server of the page's folder on a free port of 127.0.0.1.
export async function servePage() {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(pageDir, name === "/" ? "index.html" : name);
    if (!file.startsWith(pageDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    const type = types[path.extname(file)] || "application/octet-stream";
    response.writeHead(200, { "Content-Type": type, "Cache-Control": "no-store" });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

// ------------------------------------------------------------ the browser

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error("no Chromium on PATH (set CHROMIUM to its program)");
}

// Chromium headless on a fresh profile, without reaching out to the network.
export async function launchBrowser() {
  const args = [
    "--disable-gpu",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
  ];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const profile = tempDir("tovik-chromium-");
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    userDataDir: profile,
    args,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A page of the editor in a browser context of its own (its own storage),
// with downloads going into a folder of its own. Resolves when the editor's
// first screen is on the canvas.
export async function openEditor(browser, server, query = "seed=1") {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1300, height: 800 });
  const downloads = tempDir("tovik-downloads-");
  const session = await page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", {
    // Each download is saved under its own id: a second one of a name
    // would take the first one's place.
    behavior: "allowAndName",
    downloadPath: downloads,
    browserContextId: context.id,
    eventsEnabled: true,
  });
  const done = new Map();
  session.on("Browser.downloadWillBegin", (e) => done.set(e.guid, { name: e.suggestedFilename }));
  session.on("Browser.downloadProgress", (e) => {
    if (e.state === "completed" && done.has(e.guid)) done.get(e.guid).completed = true;
  });
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(`${server.url}/index.html?${query}`);
  await waitForFirstFrame(page);
  const close = async () => {
    await context.close();
    fs.rmSync(downloads, { recursive: true, force: true });
  };
  return { page, downloads, done, errors, session, close };
}

export async function waitForFirstFrame(page) {
  await page.waitForFunction(() => Module.tovikFirstPresent > 0, { timeout: 20000 });
  await settle(page);
}

// Waits until the program has taken everything it was given and sleeps,
// with the picture presented.
export async function settle(page) {
  await page.evaluate(
    () =>
      new Promise((resolve) => {
        let last = -1;
        let quiet = 0;
        const look = () => {
          const sleeps = Module._tovik_page_sleeps();
          // Asleep in a wait, or the run has ended.
          const resting = Module.tovikWake || Module.tovikEnded !== undefined;
          quiet = sleeps === last && resting ? quiet + 1 : 0;
          last = sleeps;
          if (quiet >= 3) resolve();
          else requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      }),
  );
}

// The canvas's pixels as RGB triples, row by row.
export async function canvasPixels(page) {
  const { width, height, data } = await page.evaluate(() => {
    const c = document.getElementById("screen");
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    const rgb = [];
    for (let i = 0; i < d.length; i += 4) rgb.push(d[i], d[i + 1], d[i + 2]);
    return { width: c.width, height: c.height, data: rgb };
  });
  return { width, height, rgb: Buffer.from(data) };
}

// Moves the mouse onto the canvas's pixel (x, y).
export async function pointAt(page, x, y) {
  const box = await page.$eval("#screen", (c) => {
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / c.width };
  });
  await page.mouse.move(box.left + (x + 0.5) * box.scale, box.top + (y + 0.5) * box.scale);
}

export async function press(page, key, times = 1) {
  for (let i = 0; i < times; ++i) await page.keyboard.press(key);
  await settle(page);
}

// Clears the command line (Ctrl+Home: the line keeps a committed statement),
// types a statement and commits it with Enter.
export async function typeStatement(page, text) {
  await page.keyboard.down("Control");
  await page.keyboard.press("Home");
  await page.keyboard.up("Control");
  await page.keyboard.type(text);
  await page.keyboard.press("Enter");
  await settle(page);
}

// The bytes of the download of `name` that completes after `since` downloads
// of that name had completed.
export async function downloaded(editor, name, since = 0) {
  const deadline = Date.now() + 15000;
  for (;;) {
    const finished = [...editor.done.entries()].filter(([, d]) => d.name === name && d.completed);
    if (finished.length > since) {
      return fs.readFileSync(path.join(editor.downloads, finished[since][0]));
    }
    if (Date.now() > deadline) throw new Error(`no download of ${name}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

export function downloadsOf(editor, name) {
  return [...editor.done.values()].filter((d) => d.name === name && d.completed).length;
}

// ------------------------------------------------------------ the desktop

// A folder with the demo files, as the page's folder starts.
export function demoFolder() {
  const dir = tempDir("tovik-desktop-");
  for (const f of demoFiles) fs.copyFileSync(path.join(demoDir, f), path.join(dir, f));
  return dir;
}

// Runs the desktop program in `dir`; its exit status may be that of a
// message (1), which the tests look at themselves.
export function runDesktop(dir, args) {
  try {
    execFileSync(program, args, { cwd: dir, stdio: ["ignore", "pipe", "pipe"] });
  } catch (e) {
    if (e.status !== 1) throw e;
  }
}

// The desktop's --screenshot at scale 1 as RGB triples.
export function desktopScreenshot(args) {
  const dir = demoFolder();
  const file = path.join(dir, "shot.png");
  runDesktop(dir, ["--screenshot", file, "--scale", "1", ...args]);
  const picture = readPng(fs.readFileSync(file));
  fs.rmSync(dir, { recursive: true, force: true });
  return picture;
}

// An 8-bit RGB, RGBA or indexed PNG without interlacing, as the desktop
// and the page write them, as RGB triples.
export function readPng(bytes) {
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  let palette = null;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error("not an 8-bit plain PNG");
      channels = { 2: 3, 3: 1, 6: 4 }[body[9]];
      if (!channels) throw new Error(`PNG colour type ${body[9]}`);
    } else if (type === "PLTE") {
      palette = Buffer.from(body);
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rgb = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; ++x) {
      if (palette) palette.copy(rgb, (y * width + x) * 3, line[x] * 3, line[x] * 3 + 3);
      else line.copy(rgb, (y * width + x) * 3, x * channels, x * channels + 3);
    }
    previous = line;
  }
  return { width, height, rgb };
}

// Where two pictures differ: "" when they are the same.
export function pictureDifference(got, want) {
  if (got.width !== want.width || got.height !== want.height) {
    return `size ${got.width} x ${got.height}, wanted ${want.width} x ${want.height}`;
  }
  let count = 0;
  let first = "";
  for (let i = 0; i < want.rgb.length; i += 3) {
    if (got.rgb[i] !== want.rgb[i] || got.rgb[i + 1] !== want.rgb[i + 1] ||
        got.rgb[i + 2] !== want.rgb[i + 2]) {
      if (!count) {
        const p = i / 3;
        first = `first at (${p % want.width}, ${Math.floor(p / want.width)}): ` +
          `${[...got.rgb.subarray(i, i + 3)]} instead of ${[...want.rgb.subarray(i, i + 3)]}`;
      }
      ++count;
    }
  }
  return count ? `${count} pixels differ, ${first}` : "";
}
