// Debian's Firefox ESR as the browser test starts it: headless, driven by puppeteer-core over
// WebDriver BiDi, a fresh profile each launch, no browser of puppeteer's own.
import puppeteer from 'puppeteer-core';

export const firefox_path = '/usr/bin/firefox-esr';

export function launch_firefox() {
  return puppeteer.launch({ browser: 'firefox', executablePath: firefox_path, headless: true });
}

// A page in a fresh context of `browser`, sized as playwright's context options say (viewport,
// deviceScaleFactor); `init_script` runs in the page before its own scripts.
export async function open_firefox_page(browser, options, init_script = null) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ ...options.viewport, deviceScaleFactor: options.deviceScaleFactor || 1 });
  if (init_script) await page.evaluateOnNewDocument(init_script);
  return { page, close: () => context.close() };
}
