'use strict';
// The Node package through the built engine: the CLI's bytes over every
// bundled example, findings and reasons, printing to and asking a fake
// printer on loopback. Run by CTest with node's own test runner.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const orva = require('..');

const examples = process.env.ORVA_EXAMPLES_DIR;
const tool = process.env.ORVA_POS_TOOL;

function exampleNames() {
  return fs.readdirSync(examples).filter((f) => f.endsWith('.record.json')).map((f) => f.slice(0, -'.record.json'.length)).sort();
}

function printerOf(name) {
  const file = path.join(examples, name + '.printer');
  return fs.existsSync(file) ? fs.readFileSync(file, 'utf8').trim() : undefined;
}

test('every bundled example renders to the bytes of orva-pos render', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orva-node-'));
  try {
    const names = exampleNames();
    assert.ok(names.length >= 6);
    for (const name of names) {
      const record = path.join(examples, name + '.record.json');
      const data = path.join(examples, name + '.data.json');
      const printer = printerOf(name);
      const out = path.join(dir, name + '.bin');
      execFileSync(tool, ['render', record, data, '-o', out].concat(printer ? ['--printer', printer] : []),
        { cwd: dir, stdio: ['ignore', 'ignore', 'ignore'], env: { ...process.env, ORVA_POS_RULE_OUTPUT: 'off' } });
      const rendered = orva.render(fs.readFileSync(record), fs.readFileSync(data, 'utf8'), { printer });
      assert.strictEqual(rendered.status, 0, name + ': ' + rendered.reason);
      assert.ok(rendered.bytes.equals(fs.readFileSync(out)), name + ': the bytes differ from the CLI\'s');
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('data may be an object, and a record too', () => {
  const record = JSON.parse(fs.readFileSync(path.join(examples, 'receipt_58mm.record.json'), 'utf8'));
  const data = JSON.parse(fs.readFileSync(path.join(examples, 'receipt_58mm.data.json'), 'utf8'));
  const asObjects = orva.render(record, data);
  const asTexts = orva.render(JSON.stringify(record), JSON.stringify(data));
  assert.strictEqual(asObjects.status, 0);
  assert.ok(asObjects.bytes.equals(asTexts.bytes));
});

test('a broken template and bad data say why, with findings', () => {
  const record = fs.readFileSync(path.join(examples, 'receipt_58mm.record.json'), 'utf8');
  const notJson = orva.render(record, '{"shop": ');
  assert.notStrictEqual(notJson.status, 0);
  assert.match(notJson.reason, /not JSON/);
  assert.ok(notJson.findings.some((f) => f.code === 'json.data' && f.severity === orva.Severity.ERROR && f.severityName === 'error'));

  const unknownType = JSON.stringify({
    command: 'ESC', width: '80',
    innerJson: JSON.stringify([{ id: 1, key: 't', title: 't', type: 'Txet', action: 'default', value: 'x' }]),
    innerStyleJson: JSON.stringify({ t: { bold: 0, row_height: '1.2', scale: 1, color: 0, backgroundColor: '#fff', align: 0, fontFamily: 'SimSun', width: 1, reverse: 0 } }),
  });
  const findings = orva.check(unknownType, {});
  assert.ok(findings.length > 0);
  assert.ok(findings.every((f) => typeof f.message === 'string' && f.message.length > 0));
  assert.ok(findings.some((f) => f.location === 'innerJson[0]'), JSON.stringify(findings));

  const noPrinter = orva.render(record, '{}', { printer: 'no-such-printer' });
  assert.notStrictEqual(noPrinter.status, 0);
  assert.match(noPrinter.reason, /no-such-printer/);
  assert.throws(() => orva.render(undefined, '{}'), TypeError);
  assert.throws(() => orva.render(record, '{}', { printer: 'epson\0junk' }), TypeError);
});

test('the profiles are the engine\'s', () => {
  const all = orva.profiles();
  assert.ok(Array.isArray(all));
  assert.ok(all.some((p) => p.id === 'epson'));
  assert.strictEqual(orva.profiles('tm-t88v').model, 'TM-T88V');
  assert.throws(() => orva.profiles('no-such-printer'), /no-such-printer/);
  assert.ok(Array.isArray(orva.printers()));
  assert.match(orva.version, /^\d+\.\d+\.\d+/);
});

// A printer on loopback: keeps what it is sent, answers each DLE EOT n with an online status byte.
function fakePrinter() {
  return new Promise((resolve) => {
    const received = [];
    const server = net.createServer((socket) => {
      socket.on('data', (chunk) => {
        received.push(chunk);
        for (let i = 0; i + 2 < chunk.length + 1; ++i)
          if (chunk[i] === 0x10 && chunk[i + 1] === 0x04) socket.write(Buffer.from([0x12]));
      });
      socket.on('end', () => socket.end());
      socket.on('error', () => {});
    });
    server.listen(0, '127.0.0.1', () => resolve({ server, port: server.address().port, received }));
  });
}

test('print sends the bytes whole and printerStatus reads the answers', async () => {
  const printer = await fakePrinter();
  try {
    const bytes = orva.render(fs.readFileSync(path.join(examples, 'receipt_80mm.record.json')),
      fs.readFileSync(path.join(examples, 'receipt_80mm.data.json'))).bytes;
    const printed = await orva.print('socket://127.0.0.1:' + printer.port, bytes);
    assert.deepStrictEqual(printed, { status: 0, reason: '' });
    await new Promise((r) => setTimeout(r, 100));
    assert.ok(Buffer.concat(printer.received).equals(bytes));

    printer.received.length = 0;
    const state = await orva.printerStatus('socket://127.0.0.1:' + printer.port);
    assert.strictEqual(state.status, 0, state.reason);
    assert.strictEqual(state.reached, true);
    assert.strictEqual(state.answered, true);
    assert.strictEqual(state.online, true);
    assert.deepStrictEqual([...state.answers], [0x12, 0x12, 0x12, 0x12]);

    const refused = await orva.print('socket://127.0.0.1:1', Buffer.from('x'));
    assert.notStrictEqual(refused.status, 0);
    assert.match(refused.reason, /127\.0\.0\.1/);
  } finally {
    printer.server.close();
  }
});
