// The program's page in headless Chromium, driven by playwright-core. It plays session.txt on
// the page and compares the canvas at each check, pixel for pixel, with the headless host's
// screen for the same script (tools/replay_session writes those); then reloads the page and
// plays reload.txt, whose Load must bring the saved picture and story back from the browser's
// storage. The session is played twice: with the mouse in a desktop-sized window, and with a
// finger on a phone-sized touch screen.
//
//   node session_test.mjs PAGE_FOLDER EXPECTED_FOLDER
//
// Exit status 0 when every check matched, 1 otherwise.
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch_chromium } from './chromium.mjs';
import { serve } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const [page_folder, expected_folder] = process.argv.slice(2);
if (!page_folder || !expected_folder) {
  console.error('usage: node session_test.mjs PAGE_FOLDER EXPECTED_FOLDER');
  process.exit(2);
}

const screen_width = 640;
const screen_height = 480;
// The title's sound: 10500 samples of 125 microseconds.
const title_sound_milliseconds = 1312;

let failures = 0;
function fail(message) {
  failures += 1;
  console.log('FAIL: ' + message);
}

function script_lines(name) {
  return readFileSync(join(here, name), 'utf8').split('\n')
    .map((line) => line.replace(/#.*/, '').trim() === '' ? null : line.replace(/\s*#.*$/, ''))
    .filter((line) => line !== null);
}

function expected_screen(name) {
  const file = readFileSync(join(expected_folder, name + '.ppm'));
  const header = `P6\n${screen_width} ${screen_height}\n255\n`;
  return file.subarray(header.length);
}

const state = (page) => page.evaluate(() => web_host.state());
const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// Until the program waits for input with none queued and the canvas stays as it is.
async function settle(page) {
  const until = Date.now() + 30000;
  while (Date.now() < until) {
    const before = await state(page);
    if (before.waiting && before.queued === 0) {
      await pause(150);
      const after = await state(page);
      if (after.waiting && after.queued === 0 && after.frames === before.frames) return;
    } else {
      await pause(20);
    }
  }
  throw new Error('the program did not settle');
}

// Opens the page (pressing Play where the browser holds the sound back) and waits for the
// title, then for its end.
async function open_program(page, url_or_reload) {
  if (url_or_reload === 'reload') await page.reload();
  else await page.goto(url_or_reload);
  await page.waitForFunction(() => window.web_host !== undefined &&
    (document.body.classList.contains('asking-to-start') || web_host.state().running));
  if (await page.evaluate(() => document.body.classList.contains('asking-to-start')))
    await page.click('#play');
  await page.waitForFunction(() => {
    // The title's lettering: thick strokes of one red.
    const rgba = document.getElementById('screen').getContext('2d')
      .getImageData(0, 0, 640, 480).data;
    let red = 0;
    for (let i = 0; i < rgba.length; i += 4)
      if (rgba[i] > 200 && rgba[i + 1] < 100 && rgba[i + 2] < 100) red += 1;
    return red > 5000;
  }, null, { polling: 50, timeout: 30000 });
  await settle(page);
  const started = await state(page);
  if (started.ended) fail('the program ended during start-up');
  // From the title's first frame to the program's first wait for a click.
  return started.first_wait_at - started.first_frame_at;
}

// Page coordinates of the middle of screen pixel (x, y).
async function page_point(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  return [box.x + (x + 0.5) * box.width / screen_width, box.y + (y + 0.5) * box.height / screen_height];
}

// Pointer actions by mouse, or by finger through the browser's touch input.
function mouse_hand(page) {
  return {
    async click(x, y) {
      const [px, py] = await page_point(page, x, y);
      await page.mouse.click(px, py);
    },
    async drag(x1, y1, x2, y2, steps) {
      const [px1, py1] = await page_point(page, x1, y1);
      const [px2, py2] = await page_point(page, x2, y2);
      await page.mouse.move(px1, py1);
      await page.mouse.down();
      await page.mouse.move(px2, py2, { steps });
      await page.mouse.up();
    },
  };
}

async function finger_hand(page) {
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y]) => ({ x, y })),
  });
  return {
    async click(x, y) {
      const [px, py] = await page_point(page, x, y);
      await page.touchscreen.tap(px, py);
    },
    async drag(x1, y1, x2, y2, steps) {
      const [px1, py1] = await page_point(page, x1, y1);
      const [px2, py2] = await page_point(page, x2, y2);
      await touch('touchStart', [[px1, py1]]);
      for (let step = 1; step <= steps; ++step)
        await touch('touchMove', [[px1 + (px2 - px1) * step / steps, py1 + (py2 - py1) * step / steps]]);
      await touch('touchEnd', []);
    },
  };
}

const key_names = { 8: 'Backspace', 9: 'Tab', 13: 'Enter', 27: 'Escape' };
const extended_key_names = {
  71: 'Home', 72: 'ArrowUp', 73: 'PageUp', 75: 'ArrowLeft', 77: 'ArrowRight', 79: 'End',
  80: 'ArrowDown', 81: 'PageDown', 82: 'Insert', 83: 'Delete',
};

async function compare_screen(page, name, run) {
  await settle(page);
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
  writeFileSync(kept, Buffer.concat([Buffer.from(`P6\n${screen_width} ${screen_height}\n255\n`), shown]));
  fail(`${run}: ${name}: ${differing} pixels differ from the headless host's screen, the first at ` +
       `(${first % screen_width}, ${Math.floor(first / screen_width)}); the page's screen is in ${kept}`);
}

// The program has ended with `status`, and the page offers to start again.
async function expect_end(page, status, run) {
  await page.waitForFunction(() => web_host.state().ended, null, { timeout: 10000 });
  const ended = await state(page);
  if (ended.exit_status !== status) fail(`${run}: the program ended with status ${ended.exit_status}`);
  if (!(await page.isVisible('#again'))) fail(`${run}: the page does not offer to start again`);
  else console.log(`ok: ${run}: ended with status ${status}, and the page offers to start again`);
}

async function play(page, hand, lines, run) {
  for (const line of lines) {
    const words = line.trim().split(/\s+/);
    const numbers = words.slice(1).map(Number);
    switch (words[0]) {
      case 'click': await hand.click(numbers[0], numbers[1]); break;
      case 'drag': await hand.drag(...numbers); break;
      case 'text': await page.keyboard.type(line.replace(/^\s*text /, '')); break;
      case 'key': await page.keyboard.press(key_names[numbers[0]] || String.fromCharCode(numbers[0])); break;
      case 'extended': await page.keyboard.press(extended_key_names[numbers[0]]); break;
      case 'check': await compare_screen(page, words[1], run); break;
      case 'ended': await expect_end(page, numbers[0], run); break;
      default: throw new Error('cannot read the line: ' + line);
    }
  }
}

async function wait_for_storage(page, stores_before) {
  await page.waitForFunction((before) => web_host.state().stores > before, stores_before,
                             { timeout: 10000 });
}

async function run_session(browser, url, run, context_options, hand_of) {
  const context = await browser.newContext(context_options);
  // The print dialog would wait for a person: count its openings instead.
  await context.addInitScript(() => {
    window.print_dialogs = 0;
    window.print = () => { window.print_dialogs += 1; };
  });
  const page = await context.newPage();
  page.on('pageerror', (error) => fail(`${run}: the page threw: ${error.message}`));
  const title_lasted = await open_program(page, url);
  console.log(`${run}: the title lasted ${Math.round(title_lasted)} ms`);
  if (title_lasted < title_sound_milliseconds * 0.95)
    fail(`${run}: the title lasted ${Math.round(title_lasted)} ms, shorter than its sound`);
  const started = await state(page);
  // Where the browser plays sound, the title's sound reaches the audio worklet whole.
  const speaker_changes = Number(readFileSync(join(expected_folder, 'speaker_changes.txt'), 'utf8'));
  if (started.audio !== 'running' && started.audio !== 'resting')
    fail(`${run}: the page plays no sound (audio ${started.audio})`);
  else if (started.sounds !== speaker_changes)
    fail(`${run}: start-up handed ${started.sounds} speaker changes to the audio worklet, ` +
         `the headless host's speaker took ${speaker_changes}`);
  else
    console.log(`ok: ${run}: start-up handed all ${speaker_changes} speaker changes to the audio worklet`);
  const hand = await hand_of(page);
  await play(page, hand, script_lines('session.txt'), run);
  await wait_for_storage(page, started.stores);
  await page.waitForFunction(() => web_host.state().pages >= 1 && window.print_dialogs >= 1, null,
                             { timeout: 10000 });
  console.log(`ok: ${run}: the printed page went to the print dialog`);
  await open_program(page, 'reload');
  await play(page, await hand_of(page), script_lines('reload.txt'), run + ' after a reload');
  await context.close();
}

const server = await serve(page_folder);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launch_chromium();
try {
  await run_session(browser, url, 'mouse', { viewport: { width: 1280, height: 1000 } },
                    (page) => mouse_hand(page));
  await run_session(browser, url, 'finger',
                    { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
                      hasTouch: true },
                    finger_hand);
} catch (error) {
  fail(error.stack || String(error));
} finally {
  await browser.close();
  server.close();
}
console.log(failures === 0 ? 'web session: all checks matched' : `web session: ${failures} failures`);
process.exit(failures === 0 ? 0 : 1);
