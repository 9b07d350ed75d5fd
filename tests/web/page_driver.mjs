// Driving the program's page as a person would, for the browser test and the screenshots: open
// it (pressing Play where the browser asks), wait for the program to settle, and play a session
// script (the lines of tools/replay_session) with the mouse or a finger and the keyboard. It
// drives a page of playwright-core (Chromium) or of puppeteer-core (Firefox) alike: beyond the
// mouse, the keyboard, goto, reload and click, which both have, it only evaluates.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
export const screen_width = 640;
export const screen_height = 480;

// The script's lines without comments and blank lines.
export function script_lines(name) {
  return readFileSync(join(here, name), 'utf8').split('\n')
    .map((line) => line.replace(/\s*#.*$/, ''))
    .filter((line) => line.trim() !== '');
}

export const state = (page) => page.evaluate(() => web_host.state());
export const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// Until `test(argument)`, evaluated in the page, is true; `what` names it in the error.
export async function wait_until(page, what, test, argument = null, timeout = 30000) {
  const until = Date.now() + timeout;
  while (Date.now() < until) {
    if (await page.evaluate(test, argument)) return;
    await pause(50);
  }
  throw new Error('timed out waiting until ' + what);
}

// Until the program waits for input with none queued and the canvas stays as it is.
export async function settle(page) {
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

// Opens the page, or reloads it with 'reload', pressing Play where the browser holds the sound
// back; waits for the title, then for its end. Returns the state then; `on_title` runs once
// the title shows.
export async function open_program(page, url_or_reload, on_title = async () => {}) {
  if (url_or_reload === 'reload') await page.reload();
  else await page.goto(url_or_reload);
  await wait_until(page, 'the page is ready', () => window.web_host !== undefined &&
    (document.body.classList.contains('asking-to-start') || web_host.state().running));
  if (await page.evaluate(() => document.body.classList.contains('asking-to-start')))
    await page.click('#play');
  await wait_until(page, 'the title shows', () => {
    // The title's lettering: thick strokes of one red.
    const rgba = atob(web_host.screen_rgb());
    let red = 0;
    for (let i = 0; i < rgba.length; i += 3)
      if (rgba.charCodeAt(i) > 200 && rgba.charCodeAt(i + 1) < 100 && rgba.charCodeAt(i + 2) < 100) red += 1;
    return red > 5000;
  });
  await on_title();
  await settle(page);
  return state(page);
}

// The screen canvas's place in the page (CSS pixels) and its own size (device pixels).
export function screen_box(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rect = canvas.getBoundingClientRect();
    return { x: rect.left, y: rect.top, width: rect.width, height: rect.height,
             pixels_across: canvas.width, pixels_down: canvas.height };
  });
}

// Page coordinates inside the canvas pixel at the middle of screen pixel (x, y)'s scaled cell,
// a quarter of a pixel in from its top left, so that a browser that rounds pointer positions
// to whole CSS pixels at a ratio of 1 still lands in it.
async function page_point(page, x, y) {
  const box = await screen_box(page);
  const across = Math.floor((2 * x + 1) * box.pixels_across / (2 * screen_width));
  const down = Math.floor((2 * y + 1) * box.pixels_down / (2 * screen_height));
  return [box.x + (across + 0.25) * box.width / box.pixels_across,
          box.y + (down + 0.25) * box.height / box.pixels_down];
}

// The screen pixels a drag passes, as the headless host's script moves: the program follows
// the pointer's movements, refusing any that would take the box past the canvas, so the path
// and not only its end decides where the box lands.
function drag_points(x1, y1, x2, y2, steps) {
  const points = [];
  for (let step = 1; step <= Math.max(steps, 1); ++step)
    points.push([x1 + Math.trunc((x2 - x1) * step / steps), y1 + Math.trunc((y2 - y1) * step / steps)]);
  return points;
}

// A key of a character that playwright's keyboard does not list (such as the typographic
// apostrophe that some keyboard layouts type): Chromium is sent the key event itself. Puppeteer
// (Firefox) types any character.
async function press_unlisted_key(page, character) {
  if (typeof page.context !== 'function') {
    await page.keyboard.type(character);
    return;
  }
  const cdp = await page.context().newCDPSession(page);
  for (const type of ['keyDown', 'keyUp'])
    await cdp.send('Input.dispatchKeyEvent', { type, key: character, text: type === 'keyDown' ? character : undefined });
  await cdp.detach();
}

// Pointer actions by mouse, and typing on the keyboard.
export function mouse_hand(page) {
  return {
    async type(text) {
      for (const character of text) {
        if (character.codePointAt(0) < 128) await page.keyboard.type(character);
        else await press_unlisted_key(page, character);
      }
    },
    async click(x, y) {
      const [px, py] = await page_point(page, x, y);
      await page.mouse.click(px, py);
    },
    async drag(x1, y1, x2, y2, steps) {
      const [px1, py1] = await page_point(page, x1, y1);
      await page.mouse.move(px1, py1);
      await page.mouse.down();
      for (const [x, y] of drag_points(x1, y1, x2, y2, steps))
        await page.mouse.move(...await page_point(page, x, y));
      await page.mouse.up();
    },
  };
}

// Pointer actions by finger, through the browser's touch input, and typing on the phone's
// on-screen keyboard, which the page's Keyboard button brings up.
export async function finger_hand(page) {
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y]) => ({ x, y })),
  });
  return {
    async type(text) {
      const button = await page.evaluate(() => {
        const rect = document.getElementById('keyboard').getBoundingClientRect();
        return { x: rect.left, y: rect.top, width: rect.width, height: rect.height };
      });
      await page.touchscreen.tap(button.x + button.width / 2, button.y + button.height / 2);
      for (const character of text) await page.keyboard.insertText(character);
    },
    async click(x, y) {
      const [px, py] = await page_point(page, x, y);
      await page.touchscreen.tap(px, py);
    },
    async drag(x1, y1, x2, y2, steps) {
      await touch('touchStart', [await page_point(page, x1, y1)]);
      for (const [x, y] of drag_points(x1, y1, x2, y2, steps))
        await touch('touchMove', [await page_point(page, x, y)]);
      await touch('touchEnd', []);
    },
  };
}

const key_names = { 8: 'Backspace', 9: 'Tab', 13: 'Enter', 27: 'Escape' };
const extended_key_names = {
  71: 'Home', 72: 'ArrowUp', 73: 'PageUp', 75: 'ArrowLeft', 77: 'ArrowRight', 79: 'End',
  80: 'ArrowDown', 81: 'PageDown', 82: 'Insert', 83: 'Delete',
};

// Plays the lines; `on_check(name)` runs at each check once the program has settled, and
// `on_ended(status)` at an "ended" line.
export async function play(page, hand, lines, on_check, on_ended) {
  for (const line of lines) {
    const words = line.trim().split(/\s+/);
    const numbers = words.slice(1).map(Number);
    switch (words[0]) {
      case 'click': await hand.click(numbers[0], numbers[1]); break;
      case 'drag': await hand.drag(...numbers); break;
      case 'text': await hand.type(line.replace(/^\s*text /, '')); break;
      case 'key':
        await page.keyboard.press(key_names[numbers[0]] || String.fromCharCode(numbers[0]));
        break;
      case 'extended': await page.keyboard.press(extended_key_names[numbers[0]]); break;
      case 'check':
        await settle(page);
        await on_check(words[1]);
        break;
      case 'ended': await on_ended(numbers[0]); break;
      default: throw new Error('cannot read the line: ' + line);
    }
  }
}
