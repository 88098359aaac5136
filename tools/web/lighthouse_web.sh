#!/usr/bin/env bash
# A first visit on a phone's network: Lighthouse 11.7.1's mobile profile (simulated slow 4G, a
# 4x slower CPU) audits the browser build in build-web/site (or $UPDRAFT_WEB_DIR/site; made by
# tools/web/build_web.sh, nothing is built here), served by tools/web/serve_compressed.mjs as a
# compressing static server would. Debian's headless Chromium, with the browser test's flags.
#
#   tools/web/lighthouse_web.sh [RUNS]    # default 3; prints each run, then the median of each figure
#
# "before the menu" adds up the requests that started before the game's first frame (the
# page's "updraft-first-frame" mark), which asks for the levels' package.
set -euo pipefail
cd "$(dirname "$0")/../.."
OUT="${UPDRAFT_WEB_DIR:-$PWD/build-web}"
RUNS="${1:-3}"
[ -f "$OUT/site/index.html" ] || { echo "no site in $OUT/site: run tools/web/build_web.sh" >&2; exit 1; }

tools/install_browser_tools.sh
LIGHTHOUSE="$OUT/lighthouse/node_modules/lighthouse/cli/index.js"
if [ ! -f "$LIGHTHOUSE" ]; then
    mkdir -p "$OUT/lighthouse"
    npm install --prefix "$OUT/lighthouse" --no-audit --no-fund --no-save lighthouse@11.7.1 >/dev/null
fi

REPORTS="$OUT/lighthouse/reports"
rm -rf "$REPORTS" && mkdir -p "$REPORTS"
node tools/web/serve_compressed.mjs "$OUT/site" >"$REPORTS/server.txt" &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s "$REPORTS/server.txt" ] && break; sleep 0.1; done
url=$(head -1 "$REPORTS/server.txt")

flags="--headless=new --enable-unsafe-swiftshader --use-angle=swiftshader"
[ "$(id -u)" = 0 ] && flags="$flags --no-sandbox"  # Chromium's sandbox refuses to run as root
for i in $(seq "$RUNS"); do
    CHROME_PATH=/usr/bin/chromium node "$LIGHTHOUSE" "$url" --quiet --only-categories=performance \
        --output=json --output-path="$REPORTS/run-$i.json" --chrome-flags="$flags"
done

node - "$REPORTS" "$RUNS" <<'EOF'
const [dir, runs] = process.argv.slice(2);
const rows = [];
for (let i = 1; i <= Number(runs); ++i) {
  const r = JSON.parse(require('fs').readFileSync(`${dir}/run-${i}.json`, 'utf8'));
  const a = r.audits;
  const mark = (a['user-timings'].details?.items || []).find((m) => m.name === 'updraft-first-frame');
  const requests = a['network-requests'].details.items;
  // The levels' package is asked for at the first frame: what came before it.
  const levels = requests.filter((q) => /updraft-levels\./.test(q.url)).map((q) => q.networkRequestTime);
  const shown = levels.length ? Math.min(...levels) : Infinity;
  const before = mark ? requests.filter((q) => q.networkRequestTime < shown) : [];
  rows.push({
    score: r.categories.performance.score,
    tti: a.interactive.numericValue / 1000,
    lcp: a['largest-contentful-paint'].numericValue / 1000,
    tbt: a['total-blocking-time'].numericValue,
    total: a['total-byte-weight'].numericValue / 1e6,
    menu: mark ? before.reduce((s, q) => s + q.transferSize, 0) / 1e6 : NaN,
  });
}
const median = (k) => {
  const v = rows.map((r) => r[k]).sort((x, y) => x - y);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};
const line = (name, r) => console.log(`${name.padEnd(8)} score ${r.score.toFixed(2)}  TTI ${r.tti.toFixed(1)} s` +
  `  LCP ${r.lcp.toFixed(1)} s  TBT ${Math.round(r.tbt)} ms  transferred ${r.total.toFixed(2)} MB` +
  ` (${r.menu.toFixed(2)} MB before the menu)`);
rows.forEach((r, i) => line(`run ${i + 1}`, r));
line('median', Object.fromEntries(Object.keys(rows[0]).map((k) => [k, median(k)])));
EOF
