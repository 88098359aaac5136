// The page's scripts as source files, without a browser: each is valid JavaScript (`node
// --check`), every Module name the page and the game share is listed in docs/page_contract.md,
// no error is dropped without a word (an empty catch), and the built page has every script
// inlined.
//
//   node tests/web/page_scripts_test.mjs [SITE_DIR]
//
// Prints one line per check and a summary line; exits 1 when a check failed.
import { spawnSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { check, finish } from './game_page.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const web = join(root, 'engine', 'platform', 'web');
const [siteDir] = process.argv.slice(2);

// service_worker.js is a template until tools/web/write_web_app.py fills in its file list.
const scripts = ['loader.js', 'wasm_worker.js', 'webgl_warm_up_worker.js', 'web_page.js', 'web_storage.js', 'ad_bridge.js'];
for (const name of scripts) {
  const run = spawnSync(process.execPath, ['--check', join(web, name)], { encoding: 'utf8' });
  check(`${name} is valid JavaScript`, run.status === 0, run.stderr.trim());
}

// Everywhere the page's or the game's code touches Module.
const sources = [
  ...readdirSync(web).filter((f) => /\.(js|cpp|html)$/.test(f)).map((f) => join(web, f)),
  join(root, 'app', 'web_main.cpp'),
];
const names = new Map();  // name -> the files using it
for (const path of sources) {
  for (const m of readFileSync(path, 'utf8').matchAll(/\bModule\.([A-Za-z_$][\w$]*)/g)) {
    if (!names.has(m[1])) names.set(m[1], new Set());
    names.get(m[1]).add(relative(root, path));
  }
}
const contract = readFileSync(join(root, 'docs', 'page_contract.md'), 'utf8');
const listed = new Set([...contract.matchAll(/`([A-Za-z_$][\w$]*)(?:\([^`]*\))?`/g)].map((m) => m[1]));
const unlisted = [...names.keys()].filter((n) => !listed.has(n));
check(`the ${names.size} Module names in use are in docs/page_contract.md`, unlisted.length === 0,
      unlisted.map((n) => `${n} (${[...names.get(n)].join(', ')})`).join('; '));

// A catch that neither logs nor says why.
const silent = [];
for (const path of sources) {
  const text = readFileSync(path, 'utf8');
  const empty = /catch\s*\(\s*[\w$]*\s*\)\s*\{\s*\}|\.catch\(\s*(?:function\s*\(\s*[\w$]*\s*\)|\(\s*[\w$]*\s*\)\s*=>)\s*\{\s*\}\s*\)/g;
  for (const m of text.matchAll(empty)) {
    silent.push(`${relative(root, path)}:${text.slice(0, m.index).split('\n').length}`);
  }
}
check('no empty catch in the page\'s scripts or the game\'s JavaScript', silent.length === 0, silent.join(' '));

if (siteDir) {
  const page = readFileSync(join(siteDir, 'index.html'), 'utf8');
  const left = [...page.matchAll(/\/\*@[^@]*@\*\//g)].map((m) => m[0]);
  check('the built page has every script and value filled in', left.length === 0, left.join(' '));
  // The loader's file sizes are written in at build time.
  const inlined = ['loader.js', 'wasm_worker.js', 'webgl_warm_up_worker.js'].filter((name) =>
    readFileSync(join(web, name), 'utf8').split('/*@SIZES@*/{}').some((part) => !page.includes(part)));
  check('the built page holds the loader and its workers as they are', inlined.length === 0,
        inlined.join(' '));
}

finish('page scripts');
