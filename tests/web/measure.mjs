// The page's figures for BENCHMARKS.md, measured in headless Chromium: the load time to the
// title, on a first visit and on a second one served by the service worker, the times that
// bench.html measures in the browser, and the CPU that the page spends while it waits for a
// click. Prints a report; takes a minute.
//
//   node measure.mjs PAGE_FOLDER [BUILD_FOLDER]
//
// The page comes from PAGE_FOLDER (build-web/), bench.html from BUILD_FOLDER (the emscripten
// build, build-emscripten/ beside the page folder when not given).
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { launch_chromium } from './chromium.mjs';
import { serve } from './serve.mjs';

const page_folder = process.argv[2];
if (!page_folder) {
  console.error('usage: node measure.mjs PAGE_FOLDER [BUILD_FOLDER]');
  process.exit(2);
}
const build_folder = process.argv[3] || join(dirname(page_folder), 'build-emscripten');
const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));
const ticks_per_second = 100;

// Chromium's processes (by their --type, the browser itself as "browser") and the CPU time each
// kind has used, in seconds.
function chromium_cpu() {
  const seconds = {};
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    let command, stat;
    try {
      command = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/);
      stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    } catch {
      continue;
    }
    if (!command[0].includes('chromium')) continue;
    const type = (command.find((word) => word.startsWith('--type=')) || '--type=browser').slice(7);
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const used = (Number(fields[11]) + Number(fields[12])) / ticks_per_second;
    seconds[type] = (seconds[type] || 0) + used;
  }
  return seconds;
}

async function start(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.web_host !== undefined &&
    (document.body.classList.contains('asking-to-start') || web_host.state().running));
  if (await page.evaluate(() => document.body.classList.contains('asking-to-start')))
    await page.click('#play');
}

// From the navigation to the title's first frame, in page time.
async function title_time(page) {
  await page.waitForFunction(() => web_host.state().first_frame_at > 0);
  return page.evaluate(() => web_host.state().first_frame_at);
}

const server = await serve(page_folder);
const url = `http://127.0.0.1:${server.address().port}/`;
const bench_server = await serve(build_folder);
const bench_url = `http://127.0.0.1:${bench_server.address().port}/`;
const browser = await launch_chromium();
try {
  // A first visit, which installs the service worker, and a second visit in the same browser
  // profile, served from the worker's cache.
  {
    const sound_allowed = await launch_chromium(['--autoplay-policy=no-user-gesture-required']);
    for (let run = 1; run <= 3; ++run) {
      const context = await sound_allowed.newContext({ viewport: { width: 1280, height: 800 } });
      const first = await context.newPage();
      await start(first, url);
      const first_title = await title_time(first);
      await first.evaluate(async () => { await navigator.serviceWorker.ready; });
      const second = await context.newPage();
      await start(second, url);
      const second_title = await title_time(second);
      const served = await second.evaluate(() => navigator.serviceWorker.controller !== null);
      console.log(`visits, ${run}: the title ${first_title.toFixed(0)} ms after the navigation on ` +
                  `the first visit, ${second_title.toFixed(0)} ms on the second ` +
                  `(${served ? 'from the service worker\'s cache' : 'NOT from the cache'})`);
      await context.close();
    }
    await sound_allowed.close();
  }

  // Load time: from the navigation to the title's first frame, cold (a fresh context each),
  // where the browser lets the page play sound at once (as for a site visited before) and where
  // it asks for the Play press first.
  const sound_allowed = await launch_chromium(['--autoplay-policy=no-user-gesture-required']);
  for (const [which, launched] of [['sound allowed', sound_allowed], ['Play pressed', browser]]) {
    for (let run = 1; run <= 3; ++run) {
      const context = await launched.newContext({ viewport: { width: 1280, height: 800 } });
      const page = await context.newPage();
      await start(page, url);
      await page.waitForFunction(() => web_host.state().first_frame_at > 0);
      const times = await page.evaluate(() => {
        const state = web_host.state();
        const navigation = performance.getEntriesByType('navigation')[0];
        return { loaded: navigation.loadEventEnd, ready: state.ready_at, allowed: state.allowed_at,
                 started: state.started_at, title: state.first_frame_at };
      });
      console.log(`load, ${which}, ${run}: after the navigation, the page loaded ` +
                  `${times.loaded.toFixed(0)} ms, the module ready ${times.ready.toFixed(0)} ms, ` +
                  `the start allowed ${times.allowed.toFixed(0)} ms, ` +
                  `the title ${times.title.toFixed(0)} ms`);
      await context.close();
    }
  }
  await sound_allowed.close();

  // Idle: the CPU of every Chromium process over 10 s, for the page waiting for a click, and
  // for an empty page beside it.
  for (const which of ['the page waiting for a click', 'an empty page']) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    if (which === 'an empty page') {
      await page.goto('about:blank');
    } else {
      await start(page, url);
      await page.waitForFunction(() => web_host.state().waiting, null, { timeout: 30000 });
    }
    await pause(4000);
    const before = chromium_cpu();
    await pause(10000);
    const after = chromium_cpu();
    const shares = Object.keys(after).map((type) =>
      `${type} ${((after[type] - (before[type] || 0)) / 10 * 100).toFixed(1)} %`);
    console.log(`idle, ${which}: ${shares.join(', ')} of a core`);
    await context.close();
  }

  // bench.html: the program's own code in the browser.
  {
    const context = await browser.newContext();
    const page = await context.newPage();
    await start(page, bench_url + 'bench.html');
    await page.waitForFunction(
      () => document.getElementById('console').textContent.includes('done'), null,
      { timeout: 120000 });
    console.log((await page.textContent('#console')).trim());
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
  bench_server.close();
}
