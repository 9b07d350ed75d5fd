// Screenshots of the page for people to look at: a phone-sized touch screen and a desktop-sized
// window, each at the Play button, the title, every check of session.txt, the printed page as
// the print dialog shows it, and the end.
//
//   node screenshots.mjs PAGE_FOLDER OUTPUT_FOLDER
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { launch_chromium } from './chromium.mjs';
import { finger_hand, mouse_hand, open_program, play, script_lines } from './page_driver.mjs';
import { serve } from './serve.mjs';

const [page_folder, output] = process.argv.slice(2);
if (!page_folder || !output) {
  console.error('usage: node screenshots.mjs PAGE_FOLDER OUTPUT_FOLDER');
  process.exit(2);
}
mkdirSync(output, { recursive: true });

const windows = [
  ['phone',
   { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
   finger_hand],
  ['desktop', { viewport: { width: 1280, height: 800 } }, mouse_hand],
];

const server = await serve(page_folder);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launch_chromium();
try {
  for (const [name, options, hand_of] of windows) {
    const context = await browser.newContext(options);
    await context.addInitScript(() => { window.print = () => {}; });
    const page = await context.newPage();
    const shot = (what) => page.screenshot({ path: join(output, `${name}-${what}.png`) });
    await page.goto(url);
    await page.waitForSelector('#play', { state: 'visible' });
    await shot('play');
    await open_program(page, url, () => shot('title'));
    await shot('start');
    await play(page, await hand_of(page), script_lines('session.txt'), (check) => shot(check),
               async () => {});
    await page.waitForFunction(() => web_host.state().pages >= 1);
    await page.emulateMedia({ media: 'print' });
    await shot('printed-page');
    await page.emulateMedia({ media: 'screen' });
    await play(page, await hand_of(page), ['click 40 442'], async () => {}, async () => {});
    await page.waitForFunction(() => web_host.state().ended);
    await shot('ended');
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
