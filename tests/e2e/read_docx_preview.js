// SPDX-License-Identifier: MIT
// Renders a .docx with docx-preview in a headless Chromium (driven through
// puppeteer-core) and writes, as JSON, what the page shows:
//   {"text": the rendered text as a reader sees it (innerText),
//    "pages": the text of each page that docx-preview draws (it breaks pages
//      only where the document does: its first page may hold several),
//    "verticalTexts": texts that are drawn in a vertical writing mode,
//    "errors": every console error, page error and failed request,
//    "warnings": every console warning}
// A document that cannot be rendered at all, or a browser that cannot be
// started, ends this script with a message and a non-zero status.
//
// Usage: node read_docx_preview.js --modules DIR --browser CHROMIUM
//            --work-dir DIR --output JSON DOCX [--screenshot PNG]
// DIR holds the npm packages docx-preview and puppeteer-core; the page, the
// browser's fresh profile and nothing else go into the work folder.
'use strict';

const fs = require('fs');
const path = require('path');
const { pathToFileURL } = require('url');

// A browser that hangs must not hang the test run.
const kTimeoutMs = 120000;

function parseArguments(argv) {
  const options = { screenshot: null, docx: null };
  for (let i = 0; i < argv.length; ++i) {
    const flag = argv[i];
    const valued = { '--modules': 'modules', '--browser': 'browser', '--work-dir': 'workDir',
                     '--output': 'output', '--screenshot': 'screenshot' };
    if (flag in valued) {
      if (i + 1 >= argv.length) throw new Error(`${flag} needs a value`);
      options[valued[flag]] = argv[++i];
    } else if (options.docx === null) {
      options.docx = flag;
    } else {
      throw new Error(`unexpected argument ${flag}`);
    }
  }
  for (const needed of ['modules', 'browser', 'workDir', 'output', 'docx']) {
    if (!options[needed]) throw new Error(`missing ${needed === 'docx' ? 'DOCX' : '--' + needed}`);
  }
  return options;
}

// The page: the two scripts docx-preview needs, from the installed
// packages, and the element it renders into.
function writePage(workDir, modules) {
  const script = (file) => `<script src="${pathToFileURL(path.join(modules, file))}"></script>`;
  const page = path.join(workDir, 'docx-preview.html');
  fs.writeFileSync(page, [
    '<!DOCTYPE html>',
    '<html><head><meta charset="utf-8"><title>docx-preview</title>',
    script('jszip/dist/jszip.min.js'),
    script('docx-preview/dist/docx-preview.min.js'),
    '</head><body><div id="document"></div></body></html>',
  ].join('\n'));
  return pathToFileURL(page).href;
}

// The browser's command line: headless, with nothing that reaches the
// network or a profile of the user's. Chromium's sandbox refuses to run as
// root, the only case where it is turned off.
function browserArguments() {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update',
                '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return args;
}

// Runs in the page: renders the document and collects what it shows.
async function renderInPage(base64) {
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const container = document.getElementById('document');
  await docx.renderAsync(new Blob([bytes]), container, undefined, { breakPages: true });
  await Promise.all([...container.querySelectorAll('img')].map((image) => image.decode().catch(
    () => console.error(`a picture cannot be shown: ${image.src.slice(0, 60)}`))));
  const vertical = [];
  for (const element of container.querySelectorAll('*')) {
    const mode = getComputedStyle(element).writingMode;
    const parentMode = element.parentElement && getComputedStyle(element.parentElement).writingMode;
    if (mode.startsWith('vertical') || mode.startsWith('sideways')) {
      if (mode !== parentMode && element.innerText.trim()) vertical.push(element.innerText.trim());
    }
  }
  const pages = [...container.querySelectorAll('section.docx')].map((page) => page.innerText);
  return { text: container.innerText, pages, verticalTexts: vertical };
}

async function render(options) {
  const puppeteer = require(path.join(options.modules, 'puppeteer-core'));
  const profile = fs.mkdtempSync(path.join(options.workDir, 'chromium-profile-'));
  const errors = [];
  const warnings = [];
  let browser = null;
  try {
    browser = await puppeteer.launch({
      executablePath: options.browser,
      headless: false,  // the command line says --headless itself
      userDataDir: profile,
      args: browserArguments(),
      timeout: kTimeoutMs,
      protocolTimeout: kTimeoutMs,
    });
    const page = await browser.newPage();
    // Wide enough for a landscape page in a screenshot.
    await page.setViewport({ width: 1400, height: 1000 });
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(`console: ${message.text()}`);
      if (message.type() === 'warn') warnings.push(message.text());
    });
    page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
    page.on('requestfailed', (request) =>
      errors.push(`request: ${request.url().slice(0, 80)}: ${request.failure()?.errorText}`));
    await page.goto(writePage(options.workDir, options.modules), { waitUntil: 'load' });
    const base64 = fs.readFileSync(options.docx).toString('base64');
    let shown = { text: '', pages: [], verticalTexts: [] };
    try {
      shown = await page.evaluate(renderInPage, base64);
    } catch (error) {
      errors.push(`render: ${error.message}`);
    }
    if (options.screenshot) await page.screenshot({ path: options.screenshot, fullPage: true });
    return { ...shown, errors, warnings };
  } finally {
    if (browser) await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function main() {
  const timer = setTimeout(() => {
    console.error(`docx-preview did not finish within ${kTimeoutMs / 1000} s`);
    process.exit(3);
  }, kTimeoutMs);
  const options = parseArguments(process.argv.slice(2));
  const result = await render(options);
  clearTimeout(timer);
  fs.writeFileSync(options.output, JSON.stringify(result) + '\n');
}

main().catch((error) => {
  console.error(`read_docx_preview: ${error.stack || error}`);
  process.exit(2);
});
