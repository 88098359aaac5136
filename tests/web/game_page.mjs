// What every browser test of the game shares: its checks and their summary, the game's dump,
// and opening the page until its first frame.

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
