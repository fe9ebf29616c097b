'use strict';
// orva-pos for Node.js: print templates and one ticket's data to printer
// commands (ESC/POS, TSPL), raw printing and printer status, through the
// installed engine liborva_pos. The addon is build/Release/orva_pos.node (made
// by npm install through cmake-js), or the file ORVA_POS_NODE_ADDON names.
const path = require('path');

const addon = require(process.env.ORVA_POS_NODE_ADDON || path.join(__dirname, 'build', 'Release', 'orva_pos.node'));

// The severities of findings, as the engine numbers them.
const Severity = Object.freeze({ INFO: 0, WARNING: 1, ERROR: 2 });
const SEVERITY_NAMES = ['info', 'warning', 'error'];

// A record or data as the engine takes it: text or bytes as they are, any
// other value (an object, an array) as its JSON text.
function asText(value, what) {
  if (typeof value === 'string' || Buffer.isBuffer(value)) return value;
  if (value instanceof Uint8Array) return Buffer.from(value.buffer, value.byteOffset, value.byteLength);
  if (value === undefined) throw new TypeError(what + ' is missing');
  return JSON.stringify(value);
}

function withNames(findings) {
  return findings.map((f) => ({ ...f, severityName: SEVERITY_NAMES[f.severity] || String(f.severity) }));
}

// Renders a template record with a ticket's data. options: {printer, codePage}.
// Returns {status, reason, bytes, findings}: status 0 and the printer's bytes
// on success, else the status and the reason in words; findings say what the
// template prints wrong, or why nothing was rendered.
function render(record, data, options = {}) {
  const out = addon.render(asText(record, 'record'), asText(data, 'data'), options.printer, options.codePage);
  out.findings = withNames(out.findings);
  return out;
}

// The findings of a rendering, the bytes dropped.
function check(record, data, options = {}) {
  return render(record, data, options).findings;
}

// Sends bytes to a printer as one raw job: a print system's queue or
// socket://HOST[:PORT]. Resolves to {status, reason}: status 0 when the
// printer (or the print system) took every byte.
function print(printer, bytes) {
  return addon.print(printer, Buffer.isBuffer(bytes) || typeof bytes === 'string' ? bytes : Buffer.from(bytes));
}

// Asks a receipt printer on the network (socket://HOST[:PORT]) what it says
// of itself. Resolves to {status, reason, reached, answered, online,
// coverOpen, paperNearEnd, paperOut, drawerOpen, error, answers}.
function printerStatus(printer) {
  return addon.printerStatus(printer);
}

// The print system's queue names.
function printers() {
  return addon.printers().split('\n').filter((name) => name.length > 0);
}

// The built-in printer profiles (null) or one profile by id or path, as
// objects; throws an Error with the reason for one that cannot be read.
function profiles(idOrPath = null) {
  const text = addon.profile(idOrPath);
  if (typeof text !== 'string') throw new Error(text.reason);
  return JSON.parse(text);
}

module.exports = { render, check, print, printerStatus, printers, profiles, Severity, version: addon.version };
