// The program's page in headless Chromium, driven by playwright-core, and in headless Firefox
// ESR, driven by puppeteer-core. It plays session.txt on the page and compares the screen at
// each check, pixel for pixel, with the headless host's screen for the same script
// (tools/replay_session writes those); then reloads the page and plays reload.txt, whose Load
// must bring the saved picture and story back from the browser's storage, and typed.txt, typed
// with the typographic marks that phones insert. The session is played
// with the mouse in desktop-sized windows at fractional scales (Chromium and Firefox), and with a
// finger on a phone-sized touch screen (Chromium). Phones held sideways, at device-pixel ratios
// 2 and 3, must show the picture as large as fits, and the browser must show the canvas pixel
// for pixel, crisp.
//
//   node session_test.mjs PAGE_FOLDER EXPECTED_FOLDER
//
// Exit status 0 when every check matched, 1 otherwise.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { existsSync } from 'node:fs';
import { PNG_pixels } from './png.mjs';
import { launch_chromium, open_chromium_page } from './chromium.mjs';
import { firefox_path, launch_firefox, open_firefox_page } from './firefox.mjs';
import {
  finger_hand, mouse_hand, open_program, play, screen_box, screen_height, screen_width,
  script_lines, settle, state, wait_until,
} from './page_driver.mjs';
import { serve } from './serve.mjs';

const [page_folder, expected_folder] = process.argv.slice(2);
if (!page_folder || !expected_folder) {
  console.error('usage: node session_test.mjs PAGE_FOLDER EXPECTED_FOLDER');
  process.exit(2);
}

// The title's sound: 10500 samples of 125 microseconds.
const title_sound_milliseconds = 1312;

let failures = 0;
function fail(message) {
  failures += 1;
  console.log('FAIL: ' + message);
}

function expected_screen(name) {
  const file = readFileSync(join(expected_folder, name + '.ppm'));
  const header = `P6\n${screen_width} ${screen_height}\n255\n`;
  return file.subarray(header.length);
}

async function compare_screen(page, name, run) {
  const shown = Buffer.from(await page.evaluate(() => web_host.screen_rgb()), 'base64');
  const expected = expected_screen(name);
  let differing = 0;
  let first = -1;
  for (let i = 0; i < screen_width * screen_height; ++i) {
    if (shown[i * 3] !== expected[i * 3] || shown[i * 3 + 1] !== expected[i * 3 + 1] ||
        shown[i * 3 + 2] !== expected[i * 3 + 2]) {
      if (first < 0) first = i;
      differing += 1;
    }
  }
  if (differing === 0) {
    console.log(`ok: ${run}: ${name}`);
    return;
  }
  const kept = join(expected_folder, `${run}-${name}-page.ppm`);
  const header = Buffer.from(`P6\n${screen_width} ${screen_height}\n255\n`);
  writeFileSync(kept, Buffer.concat([header, shown]));
  const x = first % screen_width;
  const y = Math.floor(first / screen_width);
  fail(`${run}: ${name}: ${differing} pixels differ from the headless host's screen, the first ` +
       `at (${x}, ${y}); the page's screen is in ${kept}`);
}

// The program has ended with `status`, and the page offers to start again.
async function expect_end(page, status, run) {
  await wait_until(page, 'the program ends', () => web_host.state().ended, null, 10000);
  const ended = await state(page);
  if (ended.exit_status !== status)
    fail(`${run}: the program ended with status ${ended.exit_status}`);
  const offered = await page.evaluate(() =>
    document.getElementById('again').getBoundingClientRect().width > 0);
  if (!offered) fail(`${run}: the page does not offer to start again`);
  else console.log(`ok: ${run}: ended with status ${status}, and the page offers to start again`);
}

async function wait_for_storage(page, stores_before) {
  await wait_until(page, 'the browser keeps the picture',
                   (before) => web_host.state().stores > before, stores_before, 10000);
}

async function play_checked(page, hand, script, run) {
  await play(page, hand, script_lines(script), (name) => compare_screen(page, name, run),
             (status) => expect_end(page, status, run));
}

// The print dialog would wait for a person: count its openings instead.
function count_print_dialogs() {
  window.print_dialogs = 0;
  window.print = () => { window.print_dialogs += 1; };
}

async function run_session(open_page, url, run, context_options, hand_of, with_sound) {
  const { page, close } = await open_page(context_options, count_print_dialogs);
  page.on('pageerror', (error) => fail(`${run}: the page threw: ${error.message}`));
  const started = await open_program(page, url);
  if (started.ended) fail(`${run}: the program ended during start-up`);
  // From the title's first frame to the program's first wait for a click.
  const title_lasted = started.first_wait_at - started.first_frame_at;
  console.log(`${run}: the title lasted ${Math.round(title_lasted)} ms`);
  if (title_lasted < title_sound_milliseconds * 0.95)
    fail(`${run}: the title lasted ${Math.round(title_lasted)} ms, shorter than its sound`);
  // Where the browser plays sound, the title's sound reaches the audio worklet whole.
  const speaker_changes =
    Number(readFileSync(join(expected_folder, 'speaker_changes.txt'), 'utf8'));
  if (!with_sound)
    console.log(`ok: ${run}: the program started without waiting for the sound (audio ${started.audio})`);
  else if (started.audio !== 'running' && started.audio !== 'resting')
    fail(`${run}: the page plays no sound (audio ${started.audio})`);
  else if (started.sounds !== speaker_changes)
    fail(`${run}: start-up handed ${started.sounds} speaker changes to the audio worklet, ` +
         `the headless host's speaker took ${speaker_changes}`);
  else
    console.log(`ok: ${run}: start-up handed all ${speaker_changes} speaker changes ` +
                'to the audio worklet');
  await play_checked(page, await hand_of(page), 'session.txt', run);
  await wait_for_storage(page, started.stores);
  await wait_until(page, 'the print dialog opens',
                   () => web_host.state().pages >= 1 && window.print_dialogs >= 1, null, 10000);
  console.log(`ok: ${run}: the printed page went to the print dialog`);
  await open_program(page, 'reload');
  await play_checked(page, await hand_of(page), 'reload.txt', run + ' after a reload');
  await open_program(page, 'reload');
  await play_checked(page, typing_typographically(await hand_of(page)), 'typed.txt',
                     run + ', typographic marks');
  await close();
}

// The hand types the apostrophe, the quotes and a dash between blanks as phones insert them.
function typing_typographically(hand) {
  let quote = 0;
  const typographic = (text) => text.replace(/ - /g, ' \u2013 ').replace(/'/g, '\u2019')
    .replace(/"/g, () => (quote++ % 2 === 0 ? '\u201C' : '\u201D'));
  return { ...hand, type: (text) => hand.type(typographic(text)) };
}

// The canvas's pixels as RGB.
async function canvas_rgb(page) {
  return Buffer.from(await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 4)
      text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    return btoa(text);
  }), 'base64');
}

// The browser's screenshot of the screen equals the canvas pixel for pixel (it is shown on
// whole device pixels, unscaled), and, at 1x and above, every screen pixel's colour is
// unblended at the middle of its scaled cell. Returns whether both hold.
async function expect_shown_crisp(page, run, ratio) {
  const box = await screen_box(page);
  const canvas = await canvas_rgb(page);
  // The program's cursor is a layer of its own over the screen.
  await page.evaluate(() => { document.getElementById('cursor').style.visibility = 'hidden'; });
  const shot = PNG_pixels(await page.screenshot());
  await page.evaluate(() => { document.getElementById('cursor').style.visibility = ''; });
  const left = Math.round(box.x * ratio);
  const top = Math.round(box.y * ratio);
  let differing = 0;
  let first = '';
  for (let y = 0; y < box.pixels_down; ++y)
    for (let x = 0; x < box.pixels_across; ++x) {
      const at = ((top + y) * shot.width + left + x) * shot.channels;
      const from = (y * box.pixels_across + x) * 3;
      if (shot.data[at] === canvas[from] && shot.data[at + 1] === canvas[from + 1] &&
          shot.data[at + 2] === canvas[from + 2])
        continue;
      if (differing++ === 0) first = `(${x}, ${y})`;
    }
  if (differing > 0)
    fail(`${run}: the browser shows ${differing} device pixels unlike the canvas, first at ${first}`);
  if (box.pixels_across < screen_width) return differing === 0;
  const frame = Buffer.from(await page.evaluate(() => web_host.screen_rgb()), 'base64');
  let blended = 0;
  for (let y = 0; y < screen_height; ++y)
    for (let x = 0; x < screen_width; ++x) {
      const across = Math.floor((2 * x + 1) * box.pixels_across / (2 * screen_width));
      const down = Math.floor((2 * y + 1) * box.pixels_down / (2 * screen_height));
      const from = (down * box.pixels_across + across) * 3;
      const expected = (y * screen_width + x) * 3;
      if (canvas[from] !== frame[expected] || canvas[from + 1] !== frame[expected + 1] ||
          canvas[from + 2] !== frame[expected + 2])
        blended += 1;
    }
  if (blended > 0) fail(`${run}: ${blended} screen pixels are blended at the middle of their cells`);
  return differing === 0 && blended === 0;
}

// A phone held sideways: the picture as large as fits in CSS pixels, the canvas holding the
// device pixels it covers, shown crisp.
async function check_phone(open_page, url, run, ratio, css_width, css_height) {
  const { page, close } = await open_page({ viewport: { width: 844, height: 390 },
                                            deviceScaleFactor: ratio, isMobile: true,
                                            hasTouch: true });
  await open_program(page, url);
  const box = await screen_box(page);
  const size = `${box.width} x ${box.height} CSS pixels, ${box.pixels_across} x ` +
               `${box.pixels_down} device pixels`;
  if (box.width !== css_width || box.height !== css_height ||
      box.pixels_across !== css_width * ratio || box.pixels_down !== css_height * ratio)
    fail(`${run}: the screen is ${size}, not ${css_width} x ${css_height} CSS pixels`);
  else if (await expect_shown_crisp(page, run, ratio))
    console.log(`ok: ${run}: ${size}, shown crisp, pixel for pixel`);
  await close();
}

// A window resized while the program waits: the screen fills the new size, redrawn, on whole
// device pixels (an odd room would centre it halfway into one), and the program still answers.
async function check_resizes(open_page, url, run) {
  const { page, close } = await open_page({ viewport: { width: 1280, height: 800 } });
  await open_program(page, url);
  for (const [width, height, screen] of [[800, 600, '800 x 600'], [1366, 768, '1024 x 768'],
                                          [501, 401, '500 x 375'], [1001, 751, '1000 x 750']]) {
    await page.setViewportSize({ width, height });
    await wait_until(page, 'the canvas takes the new size', (expected) => {
      const canvas = document.getElementById('screen');
      return `${canvas.width} x ${canvas.height}` === expected;
    }, screen, 10000);
    await settle(page);
    if (await expect_shown_crisp(page, `${run} at ${width} x ${height}`, 1))
      console.log(`ok: ${run} at ${width} x ${height}: ${screen}, shown crisp, pixel for pixel`);
  }
  await play(page, mouse_hand(page), ['click 40 442'], async () => {}, async () => {});
  await expect_end(page, 0, run);
  await close();
}

const server = await serve(page_folder);
const url = `http://127.0.0.1:${server.address().port}/`;
const chromium = await launch_chromium();
const open_in_chromium = (options, init_script) => open_chromium_page(chromium, options, init_script);
try {
  // 1366 x 768 shows the screen at 1.6 times.
  await run_session(open_in_chromium, url, 'Chromium, mouse', { viewport: { width: 1366, height: 768 } },
                    (page) => mouse_hand(page), true);
  await run_session(open_in_chromium, url, 'Chromium, finger',
                    { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
                      hasTouch: true },
                    finger_hand, true);
  await check_phone(open_in_chromium, url, 'Chromium, phone sideways at ratio 3', 3, 520, 390);
  await check_phone(open_in_chromium, url, 'Chromium, phone sideways at ratio 2', 2, 520, 390);
  await check_resizes(open_in_chromium, url, 'Chromium, window resized');
} catch (error) {
  fail(error.stack || String(error));
} finally {
  await chromium.close();
}
// Firefox gives headless pages no sound: its AudioContext.resume() never settles, and the
// program must start all the same. 1200 x 900 shows the screen at 1.875 times.
if (existsSync(firefox_path)) {
  const firefox = await launch_firefox();
  try {
    await run_session((options, init_script) => open_firefox_page(firefox, options, init_script),
                      url, 'Firefox, mouse', { viewport: { width: 1200, height: 900 } },
                      (page) => mouse_hand(page), false);
  } catch (error) {
    fail(error.stack || String(error));
  } finally {
    await firefox.close();
  }
} else {
  fail('no Firefox ESR at ' + firefox_path);
}
server.close();
console.log(failures === 0 ? 'web session: all checks matched'
                           : `web session: ${failures} failures`);
process.exit(failures === 0 ? 0 : 1);
