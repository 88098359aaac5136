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
