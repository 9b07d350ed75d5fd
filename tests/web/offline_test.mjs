// The page as an installed app, in headless Chromium with a profile of its own: a first visit
// (Chromium finds nothing that stops the app being installed), a picture saved; then the
// network cut (the context offline and the server gone): a reload starts the program from the
// service worker's cache, and Load brings the picture back. Then a new build on the server: the
// open page keeps its own build's files while the new worker waits; the next visit runs the
// new build, and the old build's cache is gone.
//
//   node offline_test.mjs PAGE_FOLDER
//
// Exit status 0 when every check passed, 1 otherwise.
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';
import { launch_chromium_profile } from './chromium.mjs';
import { mouse_hand, open_program, play, screen_height, screen_width } from './page_driver.mjs';
import { serve } from './serve.mjs';

const page_folder = process.argv[2];
if (!page_folder) {
  console.error('usage: node offline_test.mjs PAGE_FOLDER');
  process.exit(2);
}
const source_folder = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const canvas_left = 80;

let failures = 0;
function check(passed, message) {
  console.log((passed ? 'ok: ' : 'FAIL: ') + message);
  if (!passed) failures += 1;
}

// Closes the server and every connection it still holds: the network is gone.
function stop(server) {
  server.closeAllConnections();
  return new Promise((resolve) => server.close(resolve));
}

async function canvas_of(page) {
  const rgb = Buffer.from(await page.evaluate(() => web_host.screen_rgb()), 'base64');
  const rows = [];
  for (let y = 0; y < screen_height; ++y)
    rows.push(rgb.subarray((y * screen_width + canvas_left) * 3, (y + 1) * screen_width * 3));
  return Buffer.concat(rows);
}

const worker_ready = (page) => page.evaluate(async () => {
  await navigator.serviceWorker.ready;
  return true;
});
// Until `condition`, run in the page, holds (true), or 30 s have passed (false).
async function until(page, condition) {
  for (const end = Date.now() + 30000; Date.now() < end;) {
    if (await page.evaluate(condition)) return true;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return false;
}

const cache_names = (page) => page.evaluate(() => caches.keys());
const page_style = (page) => page.evaluate(() => fetch('page.css').then((response) => response.text()));

// A copy of the page whose style sheet differs, with its worker stamped anew: the next build.
function next_build(folder) {
  const copy = mkdtempSync(join(tmpdir(), 'dinosaurs-next-build-'));
  cpSync(folder, copy, { recursive: true });
  writeFileSync(join(copy, 'page.css'), readFileSync(join(copy, 'page.css'), 'utf8') + '\n/* next build */\n');
  cpSync(join(source_folder, 'web', 'service-worker.js'), join(copy, 'service-worker.js'));
  execFileSync('python3', [join(source_folder, 'tools', 'stamp_service_worker.py'), copy]);
  return copy;
}

const profile = mkdtempSync(join(tmpdir(), 'dinosaurs-profile-'));
const next = next_build(page_folder);
let server = await serve(page_folder);
const port = server.address().port;
const url = `http://127.0.0.1:${port}/`;
const context = await launch_chromium_profile(profile, { viewport: { width: 1280, height: 1000 } });
try {
  let page = context.pages()[0] || await context.newPage();
  page.on('pageerror', (error) => check(false, `the page threw: ${error.message}`));
  await open_program(page, url);
  check(await worker_ready(page), 'the first visit installs the service worker');
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0,
        'Chromium finds nothing that stops installing the app' +
        (installabilityErrors.length ? ': ' + JSON.stringify(installabilityErrors) : ''));
  const caches_first = await cache_names(page);
  check(caches_first.length === 1, `one cache after the first visit: ${caches_first.join(', ')}`);

  const stores = (await page.evaluate(() => web_host.state())).stores;
  await play(page, mouse_hand(page), [
    'click 40 36', 'click 250 180', 'click 190 200', 'click 500 350', 'drag 300 200 400 360 20',
    'click 40 268', 'click 280 180', 'check saved',
  ], async () => {}, async () => {});
  await page.waitForFunction((before) => web_host.state().stores > before, stores, { timeout: 10000 });
  const saved = await canvas_of(page);

  await context.setOffline(true);
  await stop(server);
  await open_program(page, 'reload');
  check(await page.evaluate(() => navigator.serviceWorker.controller !== null),
        'with no network, the reload is served by the service worker and the program starts');
  await play(page, mouse_hand(page), ['click 40 268', 'click 430 180', 'check loaded'],
             async () => {}, async () => {});
  check(Buffer.compare(await canvas_of(page), saved) === 0,
        'with no network, Load brings back the picture saved before');

  // The next build comes out while the page is open.
  await context.setOffline(false);
  server = await serve(next, port);
  await open_program(page, 'reload');
  check(await until(page, async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return registration.waiting !== null;
  }), 'the new build\'s worker is installed and waits');
  check(!(await page_style(page)).includes('next build'),
        'while the new build waits, the open page still gets its own build\'s files');
  // The browser lets the waiting worker take over only once it has seen the last page of the
  // old build go, a little after the page closes: a visit in that moment still gets the old
  // build, as a person reopening the app at once would. The next visits run the new build.
  await page.close();
  for (const end = Date.now() + 30000; ;) {
    page = await context.newPage();
    await open_program(page, url);
    if ((await page_style(page)).includes('next build') || Date.now() > end) break;
    await page.close();
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  await until(page, async () => (await caches.keys()).length === 1);
  const caches_next = await cache_names(page);
  check(caches_next.length === 1 && caches_next[0] !== caches_first[0],
        `the next visit runs the new build, and the old build's cache is gone: ${caches_next.join(', ')}`);
  check((await page_style(page)).includes('next build'), 'the new build\'s files are served');
} catch (error) {
  check(false, error.stack || String(error));
} finally {
  await context.close();
  await stop(server);
  rmSync(profile, { recursive: true, force: true });
  rmSync(next, { recursive: true, force: true });
}
console.log(failures === 0 ? 'web offline: all checks passed' : `web offline: ${failures} failures`);
process.exit(failures === 0 ? 0 : 1);
