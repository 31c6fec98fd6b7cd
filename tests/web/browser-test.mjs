// Plays the web build in a real browser: Debian's Chromium, headless, WebGL2 through SwiftShader,
// driven by playwright-core. Serves the build folder on localhost itself.
//
//   node tests/web/browser-test.mjs --dir build/web [--native build/release/toyshop]
//                                   [--screenshot FILE] [--report FILE]
//
// Checks: the page loads and draws with no console error; a tap on a button presses it and lets
// the page's audio run; a drag on the canvas and the keys move the character; money survives a
// reload; the autopilot demo (?bot=1&seed=7) is heard and makes a first sale within 120
// simulated seconds. Prints the logic frame time in
// the page beside the native one, and the time to the first frame. Exit 0 when every check holds.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { chromium } from 'playwright-core';

const args = Object.fromEntries(process.argv.slice(2).reduce((acc, a, i, all) => {
  if (a.startsWith('--')) acc.push([a.slice(2), all[i + 1] && !all[i + 1].startsWith('--') ? all[i + 1] : 'true']);
  return acc;
}, []));
const dir = path.resolve(args.dir || 'build/web');
if (!fs.existsSync(path.join(dir, 'toyshop.wasm'))) {
  console.error(`browser-test: no web build in ${dir} (cmake --preset web && cmake --build --preset web)`);
  process.exit(2);
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  return null;
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://localhost');
  const file = path.join(dir, path.normalize(decodeURIComponent(url.pathname)).replace(/^([/\\])+/, '') || 'index.html');
  if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404).end('not found');
    return;
  }
  const body = fs.readFileSync(file);
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Content-Length': body.length });
  res.end(body);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/index.html`;

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

const executablePath = findChromium();
if (!executablePath) {
  console.error('browser-test: no chromium on PATH (apt-get install chromium, or set CHROMIUM)');
  process.exit(2);
}
const browser = await chromium.launch({
  executablePath,
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-gpu-sandbox', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic'],
});
const report = {};
try {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1, hasTouch: true });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  const state = () => page.evaluate(() => window.toyshop && window.toyshop.state());
  const waitFor = async (what, pred, timeoutMs) => {
    const until = Date.now() + timeoutMs;
    for (;;) {
      const s = await state().catch(() => null);
      if (s && pred(s)) return s;
      if (Date.now() > until) throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(s && { ...s, game: undefined })}`);
      await page.waitForTimeout(100);
    }
  };

  // 1. The page loads and draws.
  await page.goto(base);
  const first = await waitFor('the first frames', (s) => s.frames >= 30, 60000);
  report.first_frame_ms = first.first_frame_ms;
  check(first.canvas[0] === 540 && first.canvas[1] === 960, `the canvas fills the portrait viewport (${first.canvas})`);
  console.log(`     first frame ${first.first_frame_ms.toFixed(0)} ms after navigation`);

  // 2. A tap presses a button: the consent window a first start shows, else (where consent is
  // not asked) a part button of the constructor the autopilot opens.
  const settled = await waitFor('the shop to open', (s) => s.simulated_seconds >= 6, 60000);
  let target = settled.buttons.find((b) => b.name === 'AcceptButton');
  if (!target) {
    await page.goto(base + '?bot=1&seed=3&speed=10&fresh=1');
    const withStart = await waitFor('the constructor', (s) => s.buttons.some((b) => b.name === 'StartButton'), 90000);
    // The game runs on without the autopilot's hands, so only the test's finger presses anything.
    await page.evaluate(() => window.toyshop.setAutopilot(false));
    await page.waitForTimeout(500);
    target = (await state()).buttons.find((b) => b.name === 'StartButton') || withStart.buttons[0];
  }
  const clicksBefore = (await state()).clicks[target.name] || 0;
  await page.touchscreen.tap(target.x, target.y);
  await page.waitForTimeout(300);
  const clicksAfter = (await state()).clicks[target.name] || 0;
  check(clicksAfter === clicksBefore + 1, `a tap presses the "${target.name}" button (${clicksBefore} -> ${clicksAfter} clicks)`);
  // The page's audio, held by the browser until the first tap, runs after it.
  const heard = (await state()).sound;
  check(heard && heard.device !== null && heard.context === 'running',
        `the page's audio runs after a tap (${JSON.stringify(heard)})`);
  await page.waitForTimeout(1000);

  // 3. A drag on the canvas steers the character.
  const before = (await state()).player;
  await page.mouse.move(270, 700);
  await page.mouse.down();
  for (let i = 1; i <= 10; ++i) await page.mouse.move(270, 700 - 12 * i);
  await page.waitForTimeout(1200);
  await page.mouse.up();
  const after = (await state()).player;
  const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
  check(moved > 0.5, `a drag moves the character (${moved.toFixed(2)} m)`);

  // 4. Keys steer too.
  const k0 = (await state()).player;
  await page.keyboard.down('KeyD');
  await page.waitForTimeout(600);
  await page.keyboard.up('KeyD');
  const k1 = (await state()).player;
  check(Math.hypot(k1[0] - k0[0], k1[2] - k0[2]) > 0.3, 'the D key moves the character');

  // 5. Money earned is still there after a reload: the autopilot earns some, then the page reloads.
  await page.goto(base + '?bot=1&seed=7&speed=20&fresh=1');
  const start = await waitFor('a fresh game', (s) => s.frames >= 1 && s.money !== undefined, 60000);
  const earned = await waitFor('the autopilot to earn money', (s) => s.money > 0 && s.money !== start.money && s.simulated_seconds > 10, 180000);
  await page.evaluate(() => window.toyshop.setPaused(true));
  await page.waitForTimeout(200);
  const money = (await state()).money;
  await page.goto(base);
  const reloaded = await waitFor('the reloaded game', (s) => s.simulated_seconds >= 6, 60000);
  check(reloaded.money === money && money !== start.money,
        `money survives a reload (${start.money} at the start, ${money} before, ${reloaded.money} after; ${earned.simulated_seconds.toFixed(0)} s played)`);

  // 6. The autopilot demo sells within two simulated minutes, as it does natively.
  await page.goto(base + '?bot=1&seed=7&speed=20&fresh=1');
  // A key the game does not use lets the page's audio start, as a player's first touch does.
  await page.keyboard.press('Shift');
  let mostVoices = 0;
  const demo = await waitFor('120 simulated seconds of the demo', (s) => {
    mostVoices = Math.max(mostVoices, s.sound ? s.sound.voices : 0);
    return s.simulated_seconds >= 120;
  }, 180000);
  check(mostVoices > 0, `the demo is heard: up to ${mostVoices} voices at once (${demo.sound && demo.sound.started})`);
  const firstSale = demo.game && demo.game.milestones ? demo.game.milestones.first_sale : demo.game && demo.game.first_sale;
  check(typeof firstSale === 'number' && firstSale <= 120, `the demo's first sale comes at ${firstSale} simulated s`);
  report.web_logic_us_median = demo.logic_us_median;
  if (args.native && fs.existsSync(args.native)) {
    const out = path.join(dir, 'native-report.json');
    spawnSync(args.native, ['--headless', '--bot', '--seconds', '120', '--seed', '7', '--no-save', '--report', out], { stdio: 'ignore' });
    if (fs.existsSync(out)) report.native_logic_us_median = JSON.parse(fs.readFileSync(out, 'utf8')).frame_us.median;
  }
  console.log(`     logic frame median: page ${report.web_logic_us_median.toFixed(1)} us` +
              (report.native_logic_us_median !== undefined ? `, native ${report.native_logic_us_median.toFixed(1)} us` : ''));

  if (args.screenshot) {
    await page.evaluate(() => window.toyshop.setPaused(true));
    await page.screenshot({ path: args.screenshot });
    console.log(`     screenshot: ${args.screenshot}`);
  }
  check(errors.length === 0, `no console errors${errors.length ? ': ' + errors.slice(0, 5).join(' | ') : ''}`);
} catch (e) {
  check(false, String(e.message || e));
} finally {
  await browser.close();
  server.close();
}
if (args.report) fs.writeFileSync(args.report, JSON.stringify(report, null, 2) + '\n');
console.log(failures.length ? `browser-test: ${failures.length} check(s) failed` : 'browser-test: all checks passed');
process.exit(failures.length ? 1 : 0);
