// Starts the game on the page: checks for WebGL 2, fetches the .wasm with a progress bar, passes
// the query's options to the game, and offers window.toyshop to tests and tools.
'use strict';
(function () {
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');
  const loading = document.getElementById('loading');
  const message = document.getElementById('message');

  // Also called by the game (app/web) for what the player must know.
  window.toyshopPageMessage = function (text, fatal) {
    message.textContent = text;
    message.className = fatal ? 'fatal' : '';
    if (!fatal) {
      const ok = document.createElement('button');
      ok.textContent = 'OK';
      ok.onclick = () => { message.style.display = 'none'; };
      message.appendChild(ok);
    }
    message.style.display = 'block';
    if (fatal) loading.style.display = 'none';
  };

  const probe = document.createElement('canvas');
  if (!probe.getContext('webgl2')) {
    window.toyshopPageMessage('This browser cannot show the game: it needs WebGL 2, which is switched off or missing here.', true);
    return;
  }

  // ?bot=1&seed=7&speed=20&fresh=1 -> --bot --seed 7 --speed 20 --fresh
  const args = [];
  const query = new URLSearchParams(window.location.search);
  if (query.get('bot') === '1') args.push('--bot');
  if (query.get('fresh') === '1') args.push('--fresh');
  for (const name of ['seed', 'speed']) {
    const value = query.get(name);
    if (value !== null && /^[0-9]{1,9}$/.test(value)) args.push('--' + name, value);
  }

  function progress(fraction, text) {
    fill.style.width = Math.round(Math.min(1, fraction) * 100) + '%';
    status.textContent = text;
  }

  async function fetchWithProgress(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
    const total = Number(response.headers.get('Content-Length')) || 0;
    if (!response.body || !total) return new Uint8Array(await response.arrayBuffer());
    const reader = response.body.getReader();
    const chunks = [];
    let received = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      received += value.length;
      progress(0.9 * received / total, 'Loading the game... ' + Math.round(100 * received / total) + '%');
    }
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const c of chunks) { bytes.set(c, at); at += c.length; }
    return bytes;
  }

  window.toyshop = {
    ready: false,
    state() { return this.ready ? JSON.parse(Module.UTF8ToString(Module._toyshop_state())) : null; },
    setPaused(paused) { if (this.ready) Module._toyshop_set_paused(paused ? 1 : 0); },
    setAutopilot(on) { if (this.ready) Module._toyshop_set_autopilot(on ? 1 : 0); },
  };

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => {
      const m = /\((\d+(\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) progress(0.9 + 0.1 * Number(m[1]) / Number(m[3]), 'Unpacking the shop...');
    },
    onRuntimeInitialized: () => {
      window.toyshop.ready = true;
      loading.style.display = 'none';
      document.getElementById('canvas').focus();
    },
  };

  progress(0, 'Loading the game...');
  fetchWithProgress('toyshop.wasm').then((bytes) => {
    Module.wasmBinary = bytes;
    const script = document.createElement('script');
    script.src = 'toyshop.js';
    script.onerror = () => window.toyshopPageMessage('The game could not be loaded (toyshop.js).', true);
    document.body.appendChild(script);
  }).catch((e) => window.toyshopPageMessage('The game could not be loaded: ' + e.message, true));
})();
