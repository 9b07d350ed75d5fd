// Debian's Chromium as the tests and measurements start it: headless, no sandbox (the tests run
// as root), nothing fetched from the network, and a fresh profile each launch.
import { chromium } from 'playwright-core';

export const chromium_path = '/usr/bin/chromium';

// `extra_arguments`: more command-line switches.
export function launch_chromium(extra_arguments = []) {
  return chromium.launch({
    executablePath: chromium_path,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           ...extra_arguments],
  });
}
