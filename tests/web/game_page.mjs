// What every browser test of the game shares: its checks and their summary, the game's dump,
// opening the page until its first frame, and reaching the GUI's buttons and the tilt.

const results = [];

// One named check, printed as PASS or FAIL with its detail.
export function check(name, ok, detail = '') {
  results.push(ok);
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

// Prints the summary line of `suite` and ends the process, failing if any check failed.
export function finish(suite) {
  const failed = results.filter((r) => !r).length;
  console.log(`${suite} tests: ${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

// The game's state, as the scenario runner's dump gives it.
export async function dump(page) {
  return JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._updraft_dump())));
}

// Opens `url` and waits for the game's first frame; milliseconds from navigation to it.
export async function openGame(page, url, timeout = 60000) {
  const start = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.firstFrameMs, null, { timeout });
  return Date.now() - start;
}

// A screenshot's pixels as the page decodes them: its size and RGBA bytes.
export async function pngPixels(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    return { w: img.width, h: img.height, rgba: Array.from(ctx.getImageData(0, 0, img.width, img.height).data) };
  }, png.toString('base64'));
}

// A reference-canvas rect (1280 x 800) in CSS pixels of the page.
export async function cssRect(page, [x, y, w, h]) {
  const box = await page.locator('#canvas').boundingBox();
  const sx = box.width / 1280, sy = box.height / 800;
  return [box.x + x * sx, box.y + y * sy, w * sx, h * sy];
}

// The page position of a point of the reference canvas.
export async function pagePoint(page, x, y) {
  const [px, py] = await cssRect(page, [x, y, 0, 0]);
  return [px, py];
}

// The centre of the button named `which` (or the first `which(button)` holds for) in the last
// repaint, in CSS pixels; waits up to `waitMs` for it to be drawn. Null when it is not.
async function buttonCentre(page, which, waitMs) {
  const test = typeof which === 'function' ? which : (g) => g.name === which;
  const end = Date.now() + waitMs;
  for (;;) {
    const item = (await dump(page)).gui.find((g) => g.kind === 'button' && test(g));
    if (item) {
      const [x, y, w, h] = await cssRect(page, item.rect);
      return [x + w / 2, y + h / 2];
    }
    if (Date.now() >= end) return null;
    await page.waitForTimeout(100);
  }
}

// A mouse click on a GUI button; false when it is not drawn (within `waitMs`).
export async function clickButton(page, which, waitMs = 0) {
  const at = await buttonCentre(page, which, waitMs);
  if (at) await page.mouse.click(at[0], at[1]);
  return !!at;
}

// A touch on a GUI button; false when it is not drawn (within `waitMs`).
export async function tapButton(page, which, waitMs = 0) {
  const at = await buttonCentre(page, which, waitMs);
  if (at) await page.touchscreen.tap(at[0], at[1]);
  return !!at;
}

// Reads with `read` every 100 ms until `test` of what it read holds or `timeout` ms passed;
// the last reading either way.
export async function pollUntil(read, test, timeout = 15000) {
  const end = Date.now() + timeout;
  let value = await read();
  while (!test(value) && Date.now() < end) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    value = await read();
  }
  return value;
}

// Polls the dump until `what` of it holds or `timeout` ms passed; the last dump either way.
export async function waitFor(page, what, timeout = 15000) {
  return pollUntil(() => dump(page), what, timeout);
}

export const kGravity = 9.80665;

// A device-motion event as a phone lying in `tilt` (g) sends it (the reaction to gravity, m/s^2).
export async function sendTilt(page, [x, y, z]) {
  await page.evaluate(([ax, ay, az]) => {
    window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
      accelerationIncludingGravity: { x: ax, y: ay, z: az },
      acceleration: { x: 0, y: 0, z: 0 }, rotationRate: { alpha: 0, beta: 0, gamma: 0 }, interval: 16,
    }));
  }, [-x * kGravity, -y * kGravity, -z * kGravity]);
}

// Closes, by touch, whatever full-screen ad or house ad covers the game (the dispatcher may
// wait 1.5 s before it shows one): the interstitial's close button near its top left corner,
// to show its hit area is the size it is drawn. True once nothing covered the game for 2 s.
export async function closeAdsByTouch(page, viewport) {
  const end = Date.now() + 30000;
  let clearSince = Date.now();
  while (Date.now() < end) {
    const d = await dump(page);
    const covered = d.settings.isAdsWait === 1 || !!(d.ads && d.ads.fullScreen) ||
                    !!(d.houseAd && d.houseAd.panel);
    if (!covered && Date.now() - clearSince > 2000) return true;
    if (covered) clearSince = Date.now();
    if (d.ads && d.ads.fullScreen) {
      // The close button: 56 x 56 CSS px, 20 from the top and right edges.
      await page.touchscreen.tap(viewport.width - 76 + 8, 20 + 8);
    } else if (d.houseAd && d.houseAd.panel && d.houseAd.closeButton) {
      await tapButton(page, 'houseAdClose');
    }
    await page.waitForTimeout(250);
  }
  return false;
}
