// Times the bridge round trip of a trivial synchronous command against a fetch of a tiny embedded file
// through the same scheme, in batches (the page clock is coarse), and reports both to the native side.
const post = (cmd, args = {}) => window.webkit.messageHandlers.vorlith.postMessage({ cmd, args });
const batches = 41;
const perBatch = 200;

async function timeBatch(call) {
  const start = performance.now();
  for (let i = 0; i < perBatch; i += 1) {
    await call();
  }
  return (performance.now() - start) / perBatch;
}

async function run() {
  for (let i = 0; i < 500; i += 1) {
    await post('bench_ping');
    await fetch('/ping.txt');
  }
  const bridge = [];
  const fetched = [];
  for (let b = 0; b < batches; b += 1) {
    bridge.push(await timeBatch(() => post('bench_ping')));
    fetched.push(await timeBatch(() => fetch('/ping.txt').then((response) => response.text())));
  }
  await post('bench_report', { figures: { bridge, fetched } });
}

run();
