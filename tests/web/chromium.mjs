// Debian's Chromium as the tests and measurements start it: headless, no sandbox (the tests run
// as root), nothing fetched from the network, and a fresh profile each launch.
import { chromium } from 'playwright-core';

export const chromium_path = '/usr/bin/chromium';
const chromium_arguments = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

// `extra_arguments`: more command-line switches.
export function launch_chromium(extra_arguments = []) {
  return chromium.launch({
    executablePath: chromium_path,
    headless: true,
    args: [...chromium_arguments, ...extra_arguments],
  });
}

// A browser context with a profile kept in `profile_folder`, as a person's browser has one
// (installing an app is not offered in the throwaway contexts of launch_chromium).
export function launch_chromium_profile(profile_folder, context_options = {}) {
  return chromium.launchPersistentContext(profile_folder, {
    executablePath: chromium_path,
    headless: true,
    args: chromium_arguments,
    ...context_options,
  });
}

// A page in a fresh context of `browser`, with playwright's context options (viewport,
// deviceScaleFactor, isMobile, hasTouch); `init_script` runs in the page before its own scripts.
export async function open_chromium_page(browser, options, init_script = null) {
  const context = await browser.newContext(options);
  if (init_script) await context.addInitScript(init_script);
  const page = await context.newPage();
  return { page, close: () => context.close() };
}
