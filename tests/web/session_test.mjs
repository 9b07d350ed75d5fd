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
import { join } from 'node:path';
import { launch_chromium } from './chromium.mjs';
import {
  finger_hand, mouse_hand, open_program, play, screen_height, screen_width, script_lines, state,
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
  await page.waitForFunction(() => web_host.state().ended, null, { timeout: 10000 });
  const ended = await state(page);
  if (ended.exit_status !== status)
    fail(`${run}: the program ended with status ${ended.exit_status}`);
  if (!(await page.isVisible('#again'))) fail(`${run}: the page does not offer to start again`);
  else console.log(`ok: ${run}: ended with status ${status}, and the page offers to start again`);
}

async function wait_for_storage(page, stores_before) {
  await page.waitForFunction((before) => web_host.state().stores > before, stores_before,
                             { timeout: 10000 });
}

async function play_checked(page, hand, script, run) {
  await play(page, hand, script_lines(script), (name) => compare_screen(page, name, run),
             (status) => expect_end(page, status, run));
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
  if (started.audio !== 'running' && started.audio !== 'resting')
    fail(`${run}: the page plays no sound (audio ${started.audio})`);
  else if (started.sounds !== speaker_changes)
    fail(`${run}: start-up handed ${started.sounds} speaker changes to the audio worklet, ` +
         `the headless host's speaker took ${speaker_changes}`);
  else
    console.log(`ok: ${run}: start-up handed all ${speaker_changes} speaker changes ` +
                'to the audio worklet');
  await play_checked(page, await hand_of(page), 'session.txt', run);
  await wait_for_storage(page, started.stores);
  await page.waitForFunction(() => web_host.state().pages >= 1 && window.print_dialogs >= 1, null,
                             { timeout: 10000 });
  console.log(`ok: ${run}: the printed page went to the print dialog`);
  await open_program(page, 'reload');
  await play_checked(page, await hand_of(page), 'reload.txt', run + ' after a reload');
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
console.log(failures === 0 ? 'web session: all checks matched'
                           : `web session: ${failures} failures`);
process.exit(failures === 0 ? 0 : 1);
