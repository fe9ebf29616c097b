'use strict';
// The designer's page offers what the renderers print: its element types,
// the members it marks required and the picture types it lets a user pick are
// exactly the renderers' own (printed by orva_element_tables). Run by CTest
// with node's own test runner.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const vm = require('vm');
const { execFileSync } = require('child_process');

const page = process.env.ORVA_STUDIO_PAGE;
const library = JSON.parse(execFileSync(process.env.ORVA_ELEMENT_TABLES, { encoding: 'utf8' }));
// elements.js declares ORVA_ELEMENTS at its top level, for the page's other scripts.
const elements = vm.runInNewContext(fs.readFileSync(path.join(page, 'elements.js'), 'utf8') + '\n;ORVA_ELEMENTS');

const sorted = (names) => [...names].sort();
const required = (members) => sorted(members.filter((m) => m.required).map((m) => m.name));

for (const kind of ['ESC', 'TSC']) {
  test(`the page's ${kind} element types are the renderer's`, () => {
    assert.deepStrictEqual(sorted(Object.keys(elements[kind].types)), sorted(library[kind].types));
  });
  test(`the page's required ${kind} members are the checks'`, () => {
    assert.deepStrictEqual(required(elements[kind].elementMembers), sorted(library[kind].elementMembers));
    assert.deepStrictEqual(required(elements[kind].styleMembers), sorted(library[kind].styleMembers));
  });
}

test('the page offers the pictures the decoders print, and only those', () => {
  const studio = fs.readFileSync(path.join(page, 'studio.js'), 'utf8');
  const accepts = [...studio.matchAll(/\.accept\s*=\s*"([^"]*)"/g)].map((m) => m[1]);
  assert.ok(accepts.length > 0, 'no picture chooser found in studio.js');
  for (const accept of accepts)
    assert.deepStrictEqual(sorted(accept.split(',').map((t) => t.trim())), sorted(library.pictureTypes));
});
