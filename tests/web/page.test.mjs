// The editor's page in headless Chromium against the desktop program: the
// same pictures, the same tables after the same statements, the same files.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { after, before, describe, test } from "node:test";
import {
  canvasPixels,
  demoDir,
  demoFolder,
  desktopScreenshot,
  downloaded,
  downloadsOf,
  launchBrowser,
  openEditor,
  pageDir,
  pictureDifference,
  pointAt,
  press,
  readPng,
  runDesktop,
  servePage,
  settle,
  tempDir,
  typeStatement,
  waitForFirstFrame,
} from "./support.mjs";

let server;
let browser;

before(async () => {
  server = await servePage();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.close();
});

// An editor on seed 7 with the pointer at the picture's corner, where the
// desktop's screenshot run has it. Until the mouse comes, the page reads it
// in the middle of the screen, as the window does, and the hover line shows
// the entry there; the main screen drawn anew (F2, then F4) has none.
async function editorAtCorner() {
  const editor = await openEditor(browser, server, "seed=7");
  await pointAt(editor.page, 0, 0);
  await press(editor.page, "F2");
  await press(editor.page, "F4");
  return editor;
}

function assertSamePicture(got, want, what) {
  assert.equal(pictureDifference(got, want), "", what);
}

describe("the canvas shows what the desktop's screenshot shows", () => {
  test("the main screen, the grid, and the preview at levels 31, 16 and 0", async () => {
    const editor = await editorAtCorner();
    const { page, errors } = editor;
    assertSamePicture(
      await canvasPixels(page),
      desktopScreenshot(["--seed", "7"]),
      "main screen",
    );

    await press(page, "F2");
    assertSamePicture(
      await canvasPixels(page),
      desktopScreenshot(["--seed", "7", "--screen", "grid"]),
      "colour-map grid",
    );

    await press(page, "F3");
    assertSamePicture(
      await canvasPixels(page),
      desktopScreenshot(["--seed", "7", "--screen", "preview", "--light", "31"]),
      "preview at level 31",
    );
    await press(page, "ArrowLeft", 15);
    assertSamePicture(
      await canvasPixels(page),
      desktopScreenshot(["--seed", "7", "--screen", "preview", "--light", "16"]),
      "preview at level 16",
    );
    await press(page, "ArrowLeft", 16);
    assertSamePicture(
      await canvasPixels(page),
      desktopScreenshot(["--seed", "7", "--screen", "preview", "--light", "0"]),
      "preview at level 0",
    );
    assert.deepEqual(errors, []);
    await editor.close();
  });

  test("the file information, the reference text (F1) and back", async () => {
    const editor = await editorAtCorner();
    const { page, errors } = editor;
    const main = await canvasPixels(page);
    await press(page, "F7");
    assertSamePicture(
      await canvasPixels(page),
      desktopScreenshot(["--seed", "7", "--screen", "info"]),
      "file information",
    );
    await press(page, "Enter");
    assertSamePicture(await canvasPixels(page), main, "main screen after the information");

    // The reference in the 80 x 25 text mode, a page at a time, each key
    // the next page, until it returns to the main screen.
    await press(page, "F1");
    let shown = await canvasPixels(page);
    assert.equal(shown.width, 640, "the reference is in the text mode");
    assert.ok(shown.rgb.some((v) => v !== 0), "the reference shows text");
    const pages = [];
    for (let i = 0; i < 200 && shown.width === 640; ++i) {
      pages.push(shown.rgb.toString("base64"));
      await press(page, "Space");
      shown = await canvasPixels(page);
    }
    assert.ok(pages.length > 3, `${pages.length} pages of reference`);
    assert.equal(new Set(pages).size, pages.length, "every page shows other lines");
    assertSamePicture(shown, main, "main screen after the reference");
    assert.deepEqual(errors, []);
    await editor.close();
  });

  test("the reference text is as large as the screens, in the editor's text colour", async () => {
    const editor = await editorAtCorner();
    const { page, errors } = editor;
    const size = () =>
      page.$eval("#screen", (c) => [c.getBoundingClientRect().width, c.getBoundingClientRect().height]);
    const screenSize = await size();
    // The prompt "?>" at the start of row 22: its ink is the text colour.
    const main = await canvasPixels(page);
    const colours = (shown, x0, y0, x1, y1) => {
      const found = new Map();
      for (let y = y0; y < y1; ++y) {
        for (let x = x0; x < x1; ++x) {
          const i = (y * shown.width + x) * 3;
          const c = shown.rgb.subarray(i, i + 3).join(",");
          found.set(c, (found.get(c) || 0) + 1);
        }
      }
      return found;
    };
    const prompt = [...colours(main, 0, 168, 16, 176)].sort((a, b) => a[1] - b[1]);
    assert.equal(prompt.length, 2, "the prompt is ink on its background");
    const ink = prompt[0][0];
    await press(page, "F1");
    const shown = await canvasPixels(page);
    assert.equal(shown.width, 640, "the reference is in the text mode");
    assert.deepEqual(await size(), screenSize, "the reference takes the screens' size");
    const text = [...colours(shown, 0, 0, shown.width, shown.height).keys()];
    assert.deepEqual(text.sort(), ["0,0,0", ink].sort(), "the text is in the prompt's colour");
    assert.notEqual(ink, "170,170,170", "not the text mode's grey");
    assert.deepEqual(errors, []);
    await editor.close();
  });
});

describe("the page in one file", () => {
  test("opens from disk and shows the editor", async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.setViewport({ width: 1300, height: 800 });
    await page.goto(`file://${path.join(pageDir, "tovik.html")}?seed=7`);
    await waitForFirstFrame(page);
    await pointAt(page, 0, 0);
    await press(page, "F2");
    await press(page, "F4");
    assertSamePicture(await canvasPixels(page), desktopScreenshot(["--seed", "7"]), "main screen");
    const files = await page.$$eval("#folder button", (b) => b.map((x) => x.textContent));
    assert.deepEqual(files, ["SEC_CMP.bm", "secbase.CMP", "secbase.PAL"]);
    assert.deepEqual(await iconSizes(page), [32, 64], "the page in one file carries its icon");
    assert.deepEqual(errors, []);
    await context.close();
  });
});

// The sizes of the page's icons, each as its picture loads.
async function iconSizes(page) {
  return page.$$eval('link[rel="icon"]', (links) =>
    Promise.all(
      links.map(
        (link) =>
          new Promise((resolve) => {
            const image = new Image();
            image.onload = () => resolve(image.naturalWidth === image.naturalHeight ? image.naturalWidth : -1);
            image.onerror = () => resolve(0);
            image.src = link.href;
          }),
      ),
    ),
  );
}

describe("the page's icon", () => {
  test("is the program's own, inside the page, and nothing asks for /favicon.ico", async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const asked = [];
    page.on("request", (r) => asked.push(new URL(r.url()).pathname));
    await page.goto(`${server.url}/index.html?seed=7`);
    await waitForFirstFrame(page);
    assert.deepEqual(await iconSizes(page), [32, 64]);
    // The desktop's icon of the same size, drawn by the same code.
    const href = await page.$eval('link[rel="icon"][sizes="32x32"]', (l) => l.href);
    // Every byte of it is percent-encoded.
    const bytes = Buffer.from(href.slice(href.indexOf(",") + 1).replace(/%/g, ""), "hex");
    const desktop = path.join(path.dirname(demoDir), "icons/hicolor/32x32/apps/tovik.png");
    assert.ok(bytes.equals(fs.readFileSync(desktop)), "the desktop's 32 x 32 icon");
    assert.ok(!asked.includes("/favicon.ico"), `asked for ${asked.join(" ")}`);
    await context.close();
  });
});

// What the desktop makes of the demo files and these statements: the three
// files it saves afterwards.
function desktopTables(statements) {
  const dir = demoFolder();
  const args = ["--seed", "7"];
  for (const s of statements) args.push("-e", s);
  args.push("-e", "SAVE PAL,OUT.PAL", "-e", "SAVE CMP,OUT.CMP", "-e", "SAVE BM,OUT.BM");
  runDesktop(dir, args);
  const read = (f) => fs.readFileSync(path.join(dir, f));
  const tables = { pal: read("OUT.PAL"), cmp: read("OUT.CMP"), bm: read("OUT.BM") };
  fs.rmSync(dir, { recursive: true, force: true });
  return tables;
}

async function pageTables(editor) {
  const { page } = editor;
  const names = { pal: "secbase.PAL", cmp: "secbase.CMP", bm: "SEC_CMP.bm" };
  const tables = {};
  for (const [kind, button] of [["pal", "#get-pal"], ["cmp", "#get-cmp"], ["bm", "#get-bm"]]) {
    const before = downloadsOf(editor, names[kind]);
    await page.click(button);
    tables[kind] = await downloaded(editor, names[kind], before);
  }
  return tables;
}

describe("statements change the tables as on the desktop", () => {
  test("typed statements and the downloaded tables", async () => {
    const statements = [
      "PAL[0-63][0-2]=0-63",
      "CMP[10][0-255]=L1[255-0]",
      "RC CMP[0-31][0-255],12,40",
      "SORT L0[0-255],11",
      "HL[0-127]=L0[0-127]",
      "BM[0-20][0-30]=L0[5]",
    ];
    const editor = await editorAtCorner();
    for (const s of statements) await typeStatement(editor.page, s);
    const got = await pageTables(editor);
    const want = desktopTables(statements);
    assert.ok(got.pal.equals(want.pal), "the palette");
    assert.ok(got.cmp.equals(want.cmp), "the colour map");
    assert.ok(got.bm.equals(want.bm), "the bitmap");
    assert.deepEqual(editor.errors, []);
    await editor.close();
  });
});

describe("the mouse and the page around the picture", () => {
  // The main screen's tables start at pixel column 30; level L of the colour
  // map is the pixel row 54 - L, the palette strip rows 5 to 15.
  test("the right button picks and the left paints, in the window's units", async () => {
    const editor = await editorAtCorner();
    const { page } = editor;
    const click = async (x, y, button) => {
      await pointAt(page, x, y);
      await settle(page);
      await page.mouse.down({ button });
      await settle(page);
      await page.mouse.up({ button });
      await settle(page);
    };
    await click(30 + 100, 10, "right"); // palette entry 100: the drawing colour
    await click(30 + 7, 54 - 3, "left"); // CMP[3][7]
    // A drag paints every position it stops at.
    await pointAt(page, 30 + 20, 54 - 5);
    await settle(page);
    await page.mouse.down();
    for (let c = 21; c <= 24; ++c) {
      await pointAt(page, 30 + c, 54 - 5);
      await settle(page);
    }
    await page.mouse.up();
    await settle(page);
    const got = await pageTables(editor);
    const want = desktopTables(["CMP[3][7]=100", "CMP[5][20-24]=100"]);
    assert.ok(got.cmp.equals(want.cmp), "the colour map");
    assert.deepEqual(editor.errors, []);
    await editor.close();
  });

  test("a stroke in a few large steps paints every entry passed, up to the table's edge", async () => {
    const editor = await editorAtCorner();
    const { page } = editor;
    await pointAt(page, 30 + 100, 10);
    await settle(page);
    await page.mouse.down({ button: "right" }); // palette entry 100: the drawing colour
    await page.mouse.up({ button: "right" });
    await settle(page);
    // Level 5 of the colour map from colour 20 to 116 in steps of 8 pixels,
    // each step a frame of its own.
    await pointAt(page, 30 + 20, 54 - 5);
    await settle(page);
    await page.mouse.down();
    for (let c = 28; c <= 116; c += 8) {
      await pointAt(page, 30 + c, 54 - 5);
      await settle(page);
    }
    await page.mouse.up();
    await settle(page);
    // Colour 200 from level 31 down past level 0 in one move: the step ends
    // between the colour map and HL, and paints the colour map to its edge.
    await pointAt(page, 30 + 200, 54 - 31);
    await settle(page);
    await page.mouse.down();
    await pointAt(page, 30 + 200, 58);
    await settle(page);
    await page.mouse.up();
    await settle(page);
    const got = await pageTables(editor);
    const want = desktopTables(["CMP[5][20-116]=100", "CMP[0-31][200]=100"]);
    assert.ok(got.cmp.equals(want.cmp), "the colour map");
    assert.deepEqual(editor.errors, []);
    await editor.close();
  });

  test("the picture takes the largest whole scale the page leaves it", async () => {
    const editor = await editorAtCorner();
    const { page } = editor;
    const shown = () =>
      page.$eval("#screen", (c) => [c.getBoundingClientRect().width, c.getBoundingClientRect().height]);
    assert.deepEqual(await shown(), [960, 600]);
    await page.setViewport({ width: 1700, height: 1000 });
    await settle(page);
    assert.deepEqual(await shown(), [1280, 800]);
    await page.setViewport({ width: 700, height: 600 }); // the panel goes below
    await settle(page);
    assert.deepEqual(await shown(), [640, 400]);
    // The pointer follows the scale.
    await pointAt(page, 30 + 7, 54 - 3);
    await settle(page);
    const hover = await canvasPixels(page);
    assert.ok(hover.rgb.some((v) => v !== 0));
    await editor.close();
  });

  test("Esc in the grid ends the run, and the page says so", async () => {
    const editor = await editorAtCorner();
    const { page } = editor;
    await press(page, "Escape"); // the grid
    await press(page, "Escape"); // the end
    await page.waitForSelector("#ended:not([hidden])");
    assert.equal(await page.evaluate(() => Module.tovikEnded), 0);
    // The tables can still be downloaded.
    await page.click("#get-pal");
    assert.ok((await downloaded(editor, "secbase.PAL")).equals(
      fs.readFileSync(path.join(demoDir, "secbase.PAL"))));
    assert.deepEqual(editor.errors, []);
    await editor.close();
  });
});

describe("undo and redo", () => {
  test("Ctrl+Z takes a statement and a paint stroke back, Ctrl+Y brings them again", async () => {
    const editor = await editorAtCorner();
    const { page } = editor;
    const demo = await pageTables(editor);
    assert.equal(await page.title(), "tovik - secbase.PAL secbase.CMP SEC_CMP.bm - F1 help");
    await typeStatement(page, "PAL[0-63][0-2]=0-63");
    // A stroke on the colour map, as the mouse test paints it.
    await pointAt(page, 30 + 100, 10);
    await settle(page);
    await page.mouse.down({ button: "right" });
    await page.mouse.up({ button: "right" });
    await pointAt(page, 30 + 20, 54 - 5);
    await settle(page);
    await page.mouse.down();
    await pointAt(page, 30 + 21, 54 - 5);
    await settle(page);
    await page.mouse.up();
    await settle(page);
    assert.equal(await page.title(), "tovik - secbase.PAL* secbase.CMP* SEC_CMP.bm - F1 help");
    const edited = await pageTables(editor);

    const ctrl = async (key, shift = false) => {
      await page.keyboard.down("Control");
      if (shift) await page.keyboard.down("Shift");
      await page.keyboard.press(key);
      if (shift) await page.keyboard.up("Shift");
      await page.keyboard.up("Control");
      await settle(page);
    };
    await ctrl("KeyZ");
    await ctrl("KeyZ");
    const undone = await pageTables(editor);
    assert.ok(undone.pal.equals(demo.pal) && undone.cmp.equals(demo.cmp), "both steps undone");
    assert.equal(await page.title(), "tovik - secbase.PAL secbase.CMP SEC_CMP.bm - F1 help");
    await ctrl("KeyY");
    await ctrl("KeyZ", true);
    const redone = await pageTables(editor);
    assert.ok(redone.pal.equals(edited.pal) && redone.cmp.equals(edited.cmp), "both redone");
    assert.deepEqual(editor.errors, []);
    await editor.close();
  });
});

// An 8-bit RGB PNG of `width` x `height` pixels, `rgb` the colour of each.
function rgbPng(width, height, rgb) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([length, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bits a channel
  header[9] = 2; // RGB
  const rows = Buffer.alloc(height * (1 + 3 * width));
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const [r, g, b] = rgb(x, y);
      rows.set([r, g, b], y * (1 + 3 * width) + 1 + 3 * x);
    }
  }
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header), chunk("IDAT", zlib.deflateSync(rows)), chunk("IEND", Buffer.alloc(0))]);
}

describe("other programs' formats", () => {
  // EXPORT's files against the desktop's, byte for byte: the page writes its
  // pictures with the desktop's libpng and zlib.
  test("EXPORT writes what the desktop writes, and IMPORT reads it back", async () => {
    const editor = await editorAtCorner();
    const { page } = editor;
    const statements = [
      "PAL[0-63][0-2]=0-63",
      "EXPORT PAL,P.GPL",
      "EXPORT PAL,P.ACT",
      "EXPORT BM,B.PNG",
      "EXPORT CMP,C.PNG",
    ];
    for (const s of statements) await typeStatement(page, s);
    const got = {};
    for (const name of ["P.GPL", "P.ACT", "B.PNG", "C.PNG"]) got[name] = await downloaded(editor, name);
    const dir = demoFolder();
    runDesktop(dir, ["--seed", "7", ...statements.flatMap((s) => ["-e", s])]);
    for (const name of ["P.GPL", "P.ACT", "B.PNG", "C.PNG"]) {
      assert.ok(got[name].equals(fs.readFileSync(path.join(dir, name))), name);
    }
    for (const name of ["B.PNG", "C.PNG"]) {
      assert.equal(pictureDifference(readPng(got[name]), readPng(fs.readFileSync(path.join(dir, name)))),
        "", name);
    }

    // The page reads the desktop's pictures back as the desktop does.
    const back = ["IMPORT BM,B.PNG", "IMPORT CMP,C.PNG", "REMAP BM,C.PNG", "IMPORT PAL,P.GPL"];
    await typeStatement(page, "BM[0-181][0-319]=0");
    await typeStatement(page, "CMP[0-31][0-255]=0");
    const input = await page.$("#open");
    await input.uploadFile(path.join(dir, "B.PNG"));
    await settle(page);
    await press(page, "Enter"); // the notice of the import
    for (const s of back) {
      await typeStatement(page, s);
      await press(page, "Enter");
    }
    const tables = await pageTables(editor);
    runDesktop(dir, ["-e", statements[0], "-e", "BM[0-181][0-319]=0", "-e", "CMP[0-31][0-255]=0",
      ...back.flatMap((s) => ["-e", s]),
      "-e", "SAVE PAL,OUT.PAL", "-e", "SAVE CMP,OUT.CMP", "-e", "SAVE BM,OUT.BM"]);
    assert.ok(tables.pal.equals(fs.readFileSync(path.join(dir, "OUT.PAL"))), "the palette");
    assert.ok(tables.cmp.equals(fs.readFileSync(path.join(dir, "OUT.CMP"))), "the colour map");
    assert.ok(tables.bm.equals(fs.readFileSync(path.join(dir, "OUT.BM"))), "the bitmap");
    fs.rmSync(dir, { recursive: true, force: true });
    assert.deepEqual(editor.errors, []);
    await editor.close();
  });
});

describe("files in the page", () => {
  // A palette of its own: every component a different value.
  const palette = Buffer.alloc(768);
  for (let i = 0; i < 768; ++i) palette[i] = (i * 7) % 64;

  test("a file opened through the input is loaded, and SAVE's file downloads", async () => {
    const dir = tempDir("tovik-upload-");
    fs.writeFileSync(path.join(dir, "MINE.PAL"), palette);
    const editor = await editorAtCorner();
    const input = await editor.page.$("#open");
    await input.uploadFile(path.join(dir, "MINE.PAL"));
    await settle(editor.page);
    await editor.page.waitForFunction(() =>
      [...document.querySelectorAll("#folder button")].some((b) => b.textContent === "MINE.PAL"),
    );

    // The palette was loaded: the button downloads it as the file it came from.
    await editor.page.click("#get-pal");
    assert.ok((await downloaded(editor, "MINE.PAL")).equals(palette), "the opened palette");

    // SAVE writes into the page's folder and the file comes down.
    await typeStatement(editor.page, "PAL[1][0]=33");
    await typeStatement(editor.page, "SAVE PAL,SAVED.PAL");
    const saved = await downloaded(editor, "SAVED.PAL");
    const desktop = tempDir("tovik-desktop-");
    fs.writeFileSync(path.join(desktop, "MINE.PAL"), palette);
    runDesktop(desktop, ["MINE.PAL", "-e", "PAL[1][0]=33", "-e", "SAVE PAL,SAVED.PAL"]);
    assert.ok(saved.equals(fs.readFileSync(path.join(desktop, "SAVED.PAL"))), "SAVE's file");
    assert.deepEqual(editor.errors, []);
    await editor.close();
  });

  test("a file dropped onto the page is loaded by its ending", async () => {
    const editor = await editorAtCorner();
    const cmp = fs.readFileSync(path.join(demoDir, "secbase.CMP"));
    cmp[5] = 77;
    await editor.page.evaluate((bytes) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(bytes)], "dropped.cmp"));
      document.getElementById("area").dispatchEvent(
        new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }),
      );
    }, [...cmp]);
    await settle(editor.page);
    await editor.page.click("#get-cmp");
    assert.ok((await downloaded(editor, "dropped.cmp")).equals(cmp), "the dropped colour map");
    assert.deepEqual(editor.errors, []);
    await editor.close();
  });
});

// Waits until the browser's storage holds the page's work with this
// summary, or none (null).
async function kept(page, summary) {
  await page.waitForFunction(
    (summary) =>
      new Promise((resolve) => {
        const r = indexedDB.open("tovik", 1);
        r.onsuccess = () => {
          const get = r.result.transaction("work").objectStore("work").get("last");
          get.onsuccess = () => resolve((get.result?.summary ?? null) === summary);
        };
      }),
    { timeout: 10000 },
    summary,
  );
}
const nothingKept = (page) => kept(page, null);

describe("work kept in the browser", () => {
  test("unsaved work is offered back after a reload, and restored", async () => {
    const editor = await editorAtCorner();
    const { page } = editor;
    await typeStatement(page, "PAL[0-63][0-2]=0-63");
    await typeStatement(page, "BM[0-10][0-10]=9");
    await kept(page, "the palette, the bitmap");
    await page.click("#get-pal");
    const changed = await downloaded(editor, "secbase.PAL");

    await page.reload();
    await waitForFirstFrame(page);
    await page.waitForSelector("#offer:not([hidden])");
    const offer = await page.$eval("#offer", (o) => o.textContent);
    assert.match(offer, /the palette, the bitmap/);
    // Until the offer is answered, the new run keeps its hands off the record.
    await page.click("#get-pal");
    assert.ok(!(await downloaded(editor, "secbase.PAL", 1)).equals(changed), "a fresh start");
    await page.click("#restore");
    await settle(page);
    await page.click("#get-pal");
    assert.ok((await downloaded(editor, "secbase.PAL", 2)).equals(changed), "the restored palette");

    // Once saved, nothing is left to offer.
    await typeStatement(page, "SAVE PAL,secbase.PAL");
    await typeStatement(page, "SAVE BM,SEC_CMP.bm");
    await nothingKept(page);
    await page.reload();
    await waitForFirstFrame(page);
    assert.equal(await page.$eval("#offer", (o) => o.hidden), true, "no offer");
    assert.deepEqual(editor.errors, []);
    await editor.close();
  });

  test("discarding the offer forgets the work", async () => {
    const editor = await editorAtCorner();
    const { page } = editor;
    await typeStatement(page, "HL[0-127]=3");
    await kept(page, "the colour map");
    await page.reload();
    await waitForFirstFrame(page);
    await page.waitForSelector("#offer:not([hidden])");
    await page.click("#discard");
    await nothingKept(page);
    await page.reload();
    await waitForFirstFrame(page);
    assert.equal(await page.$eval("#offer", (o) => o.hidden), true, "no offer");
    await editor.close();
  });

  // The palette of a picture of more colours than a palette holds is
  // libimagequant's choice in both builds, and the picture maps onto it alike.
  test("IMPORT PAL of a picture of many colours chooses the desktop's palette", async () => {
    const editor = await editorAtCorner();
    const { page } = editor;
    const dir = demoFolder();
    const many = path.join(dir, "MANY.PNG");
    fs.writeFileSync(many, rgbPng(96, 64, (x, y) => [x * 8 % 256, y * 4, (x * y) % 256]));
    const input = await page.$("#open");
    await input.uploadFile(many);
    await settle(page);
    await press(page, "Enter"); // the notice of the import
    const statements = ["IMPORT PAL,MANY.PNG", "IMPORT BM,MANY.PNG"];
    for (const s of statements) {
      await typeStatement(page, s);
      await press(page, "Enter");
    }
    const tables = await pageTables(editor);
    runDesktop(dir, [...statements.flatMap((s) => ["-e", s]),
      "-e", "SAVE PAL,OUT.PAL", "-e", "SAVE BM,OUT.BM"]);
    assert.ok(!tables.pal.equals(fs.readFileSync(path.join(demoDir, "secbase.PAL"))),
      "the picture's palette");
    assert.ok(tables.pal.equals(fs.readFileSync(path.join(dir, "OUT.PAL"))), "the palette");
    assert.ok(tables.bm.equals(fs.readFileSync(path.join(dir, "OUT.BM"))), "the bitmap");
    fs.rmSync(dir, { recursive: true, force: true });
    assert.deepEqual(editor.errors, []);
    await editor.close();
  });
});
