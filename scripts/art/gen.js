#!/usr/bin/env node
// Writes the SVG of every picture we draw ourselves into a work folder, plus a render list
// ("<output path without extension> <width> <height>" per line) and the nine-slice table.
//   node gen.js <work dir> <generated assets root>
'use strict';
const fs = require('fs');
const path = require('path');

const [work, gen] = process.argv.slice(2);
if (!work || !gen) {
  console.error('usage: gen.js <work dir> <generated assets root>');
  process.exit(2);
}
const list = [];
function out(name, w, h, text) {
  const file = path.join(work, name + '.svg');
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, text);
  list.push(`${name} ${w} ${h}`);
}

const parts = ['tile', 'ui', 'hand', 'scenes', 'rigs'].filter((p) => fs.existsSync(path.join(__dirname, p + '.js')));
let slices = {};
for (const p of parts) {
  const r = require('./' + p).build(out);
  if (p === 'ui') slices = r;
}
fs.writeFileSync(path.join(work, 'render.list'), list.join('\n') + '\n');
fs.mkdirSync(path.join(gen, 'Textures/UI'), { recursive: true });
fs.writeFileSync(path.join(gen, 'Textures/UI/slices.json'), JSON.stringify(slices, null, 1) + '\n');
