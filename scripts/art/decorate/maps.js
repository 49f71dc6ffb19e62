// The 14 decorate maps: each an illustrated scene (its own backdrop and ground) with five
// items that grow at each of their three upgrade levels (a sapling, a tree, a tree in
// blossom; a tent, a hut, a house with its garden...). Items are built from the emoji
// set's icons, stamped and composed, with a few shapes of ours (ponds, tables, posts) in
// the same soft, outline-free style; a faint silhouette of the finished item marks its
// place before the first upgrade.
//
// Coordinates: a scene is 960 x 960 (y down), an item picture 200 x 200 with its ground
// line at y = 188. Items are placed by their centre and size in scene units.
'use strict';

const fs = require('fs');
const path = require('path');

const INK = '#3b2a57';

// --- emoji stamps -------------------------------------------------------------------------
// Each icon is rendered once to `icons/<name>.png` (STAMP_PX square) beside the pictures'
// SVG files, and stamped from there.
const STAMP_PX = 256;
const used = new Set();
// An icon drawn in a `size` box whose bottom centre is at (cx, bottom).
function S(name, cx, bottom, size, extra = '') {
  used.add(name);
  return `<image x="${cx - size / 2}" y="${bottom - size}" width="${size}" height="${size}" href="icons/${name}.png" ${extra}/>`;
}
// An icon centred at (cx, cy).
const SC = (name, cx, cy, size, extra) => S(name, cx, cy + size / 2, size, extra);
const flip = (cx) => `transform="translate(${2 * cx} 0) scale(-1 1)"`;

let idn = 0;
const uid = (p) => `${p}${++idn}`;
// A vertical gradient fill: returns [defs, url].
function vgrad(top, bottom, x1 = 0, y1 = 0, x2 = 0, y2 = 1) {
  const id = uid('g');
  return [`<linearGradient id="${id}" x1="${x1}" y1="${y1}" x2="${x2}" y2="${y2}"><stop offset="0" stop-color="${top}"/><stop offset="1" stop-color="${bottom}"/></linearGradient>`, `url(#${id})`];
}
function rgrad(inner, outer, o1 = 1, o2 = 1) {
  const id = uid('r');
  return [`<radialGradient id="${id}"><stop offset="0" stop-color="${inner}" stop-opacity="${o1}"/><stop offset="1" stop-color="${outer}" stop-opacity="${o2}"/></radialGradient>`, `url(#${id})`];
}
const defs = (...d) => `<defs>${d.join('')}</defs>`;

// --- shapes of ours, in the icons' style ---------------------------------------------------
const shadow = (rx = 70, cy = 190, op = 0.18) => `<ellipse cx="100" cy="${cy}" rx="${rx}" ry="${rx * 0.13}" fill="#2a2340" opacity="${op}"/>`;
function mound(rx, c1 = '#a8744f', c2 = '#6e4630') {
  const [d, f] = vgrad(c1, c2);
  return defs(d) + `<path d="M${100 - rx} 190 Q100 ${190 - rx * 0.55} ${100 + rx} 190 Z" fill="${f}"/>`;
}
function pond(rx, ry, water = ['#8fd8ff', '#3d8fe0']) {
  const [d1, f1] = vgrad('#c9c2b6', '#8e8679');
  const [d2, f2] = vgrad(water[0], water[1]);
  const stones = Array.from({ length: 9 }, (_, k) => {
    const a = Math.PI * (0.05 + k * 0.1125);
    return `<ellipse cx="${100 + (rx + 4) * Math.cos(a)}" cy="${178 - ry + ry * 0.35 + (ry + 3) * Math.sin(a)}" rx="${rx * 0.16}" ry="${ry * 0.22}" fill="${k % 2 ? '#b1a99c' : '#d3ccc0'}"/>`;
  }).join('');
  const cy = 178 - ry + ry * 0.35 + 2;
  return defs(d1, d2) + shadow(rx + 10, 190, 0.15) +
    `<ellipse cx="100" cy="${cy}" rx="${rx + 8}" ry="${ry + 6}" fill="${f1}"/>` +
    `<ellipse cx="100" cy="${cy}" rx="${rx}" ry="${ry}" fill="${f2}"/>` +
    `<ellipse cx="${100 - rx * 0.3}" cy="${cy - ry * 0.35}" rx="${rx * 0.35}" ry="${ry * 0.18}" fill="#ffffff" opacity="0.45"/>` + stones;
}
function table(w, top, cloth) {
  const [d1, f1] = vgrad('#d79a62', '#a5683d');
  const [d2, f2] = vgrad('#b77847', '#7d4d2c');
  const x = 100 - w / 2;
  const legs = `<rect x="${x + 10}" y="${top + 10}" width="10" height="${188 - top - 10}" rx="4" fill="${f2}"/><rect x="${x + w - 20}" y="${top + 10}" width="10" height="${188 - top - 10}" rx="4" fill="${f2}"/>`;
  const board = `<rect x="${x}" y="${top}" width="${w}" height="16" rx="7" fill="${f1}"/>`;
  let c = '';
  if (cloth) {
    const [d3, f3] = vgrad(cloth[0], cloth[1]);
    c = defs(d3) + `<path d="M${x - 4} ${top - 2} h${w + 8} l-8 40 q-${(w - 8) / 4} 10 -${(w - 8) / 2} 0 q-${(w - 8) / 4} 10 -${(w - 8) / 2} 0 z" fill="${f3}"/>` +
      Array.from({ length: Math.floor(w / 22) }, (_, k) => `<circle cx="${x + 12 + k * 22}" cy="${top + 14}" r="4" fill="#ffffff" opacity="0.7"/>`).join('');
  }
  return defs(d1, d2) + shadow(w / 2 + 6) + legs + board + c;
}
function post(h, cx = 100) {
  const [d, f] = vgrad('#7a6a8e', '#4b3f5e', 0, 0, 1, 0);
  return defs(d) + `<rect x="${cx - 6}" y="${188 - h}" width="12" height="${h}" rx="5" fill="${f}"/>` +
    `<rect x="${cx - 16}" y="182" width="32" height="10" rx="5" fill="${f}"/>`;
}
function glow(cx, cy, r, c = '#fff2a8') {
  const [d, f] = rgrad(c, c, 0.85, 0);
  return defs(d) + `<circle cx="${cx}" cy="${cy}" r="${r}" fill="${f}"/>`;
}
function snowMound(rx) {
  const [d, f] = vgrad('#ffffff', '#cfe0f2');
  return defs(d) + `<path d="M${100 - rx} 190 Q${100 - rx * 0.6} ${190 - rx * 0.5} 100 ${190 - rx * 0.62} Q${100 + rx * 0.7} ${190 - rx * 0.55} ${100 + rx} 190 Z" fill="${f}"/>`;
}
function flowerBed(rx) {
  const [d, f] = vgrad('#8a5a3c', '#5e3b27');
  return defs(d) + shadow(rx + 6) + `<ellipse cx="100" cy="178" rx="${rx}" ry="${rx * 0.22}" fill="${f}"/>` +
    `<path d="M${100 - rx} 178 a${rx} ${rx * 0.22} 0 0 0 ${2 * rx} 0 v8 a${rx} ${rx * 0.22} 0 0 1 -${2 * rx} 0z" fill="#4a2f20"/>`;
}
function hearth() {
  const [d1, f1] = vgrad('#cfc6bd', '#9c928a');
  const [d2, f2] = vgrad('#3a2a2a', '#1f1616');
  const bricks = [];
  for (let r = 0; r < 6; r++)
    for (let k = 0; k < 6; k++) bricks.push(`<rect x="${22 + k * 26 + (r % 2) * 13}" y="${46 + r * 22}" width="22" height="18" rx="4" fill="${(r + k) % 3 ? '#bdb3a9' : '#d8d0c6'}"/>`);
  return defs(d1, d2) + shadow(84) + `<rect x="16" y="40" width="168" height="150" rx="14" fill="${f1}"/>` + bricks.join('') +
    `<rect x="8" y="26" width="184" height="22" rx="8" fill="#8b5a3c"/><path d="M56 190 V120 a44 44 0 0 1 88 0 V190z" fill="${f2}"/>`;
}
function sparkles() {
  return SC('sparkles', 30, 36, 40) + SC('sparkles', 172, 30, 30) + SC('sparkles', 176, 128, 24);
}

// Each kind: three levels, each a 200 x 200 picture body. Level 1 is small and plain,
// level 2 grown, level 3 full size with its finery.
const kinds = {
  tree: [
    () => mound(46) + S('seedling', 100, 178, 84),
    () => shadow(62) + S('deciduous-tree', 100, 192, 158) + S('herb', 46, 194, 58),
    () => shadow(80) + S('deciduous-tree', 100, 194, 196) + [[68, 62, 36], [128, 52, 32], [104, 92, 30], [58, 108, 28], [146, 96, 32], [90, 40, 26]].map(([x, y, s]) => SC('blossom', x, y, s)).join('') +
      S('tulip', 28, 198, 50) + S('tulip', 172, 198, 50, flip(172)) + sparkles(),
  ],
  pine: [
    () => snowMound(48) + S('seedling', 100, 176, 80),
    () => shadow(56) + S('evergreen-tree', 100, 192, 160),
    () => shadow(74) + S('christmas-tree', 100, 194, 198) + sparkles(),
  ],
  palm: [
    () => mound(46, '#f3d79a', '#d6a85c') + S('herb', 100, 178, 80),
    () => shadow(58) + S('palm-tree', 100, 192, 160),
    () => shadow(80) + S('palm-tree', 100, 194, 196) + S('hibiscus', 36, 196, 54) + S('crab', 164, 198, 44) + sparkles(),
  ],
  house: [
    () => shadow(50) + S('tent', 100, 190, 112),
    () => shadow(66) + S('hut', 100, 192, 156),
    () => shadow(86) + S('house-with-garden', 100, 196, 198) + sparkles(),
  ],
  castle: [
    () => shadow(54) + S('derelict-house', 100, 190, 118),
    () => shadow(70) + S('classical-building', 100, 192, 160),
    () => shadow(88) + S('castle', 100, 196, 198) + sparkles(),
  ],
  flower: [
    () => shadow(32) + S('potted-plant', 100, 190, 86),
    () => flowerBed(60) + S('tulip', 72, 176, 70) + S('rose', 102, 172, 80) + S('tulip', 132, 178, 66, flip(132)),
    () => flowerBed(86) + S('sunflower', 100, 166, 110) + S('tulip', 48, 178, 74) + S('rose', 150, 176, 80) + S('hibiscus', 72, 186, 54) + S('tulip', 128, 186, 56, flip(128)) +
      SC('butterfly', 160, 56, 40) + sparkles(),
  ],
  pond: [
    () => pond(48, 18),
    () => pond(74, 28) + SC('lotus', 70, 156, 34) + SC('lotus', 130, 166, 28) + S('duck', 110, 162, 52),
    () => pond(90, 34) + S('fountain', 100, 168, 128) + SC('lotus', 40, 166, 34) + SC('lotus', 164, 160, 30) + S('duck', 160, 186, 46, flip(160)) + sparkles(),
  ],
  lamp: [
    () => shadow(26) + S('candle', 100, 190, 84),
    () => post(118) + `<path d="M100 74 h30" stroke="#4b3f5e" stroke-width="8" stroke-linecap="round"/>` + glow(130, 110, 40) + S('red-paper-lantern', 130, 142, 64),
    () => post(164) + `<path d="M58 34 h84" stroke="#4b3f5e" stroke-width="8" stroke-linecap="round"/>` + glow(60, 80, 52) + glow(140, 80, 52) +
      S('red-paper-lantern', 60, 108, 70) + S('red-paper-lantern', 140, 108, 70) + SC('light-bulb', 100, 22, 34) + S('candle', 40, 194, 40) + sparkles(),
  ],
  table: [
    () => table(96, 136),
    () => table(136, 120) + S('teapot', 84, 124, 64) + S('teacup-without-handle', 136, 124, 40),
    () => table(176, 110, ['#ff8fb1', '#e0507f']) + S('teapot', 62, 114, 66) + S('shortcake', 112, 114, 56) + S('hot-beverage', 158, 114, 44) + S('tulip', 100, 62, 48) + sparkles(),
  ],
  umbrella: [
    () => shadow(30) + S('closed-umbrella', 100, 190, 110),
    () => shadow(60) + S('umbrella-on-ground', 100, 192, 156),
    () => shadow(84) + S('beach-with-umbrella', 100, 194, 190) + S('ring-buoy', 34, 198, 52) + S('spiral-shell', 170, 198, 40) + sparkles(),
  ],
  boat: [
    () => S('canoe', 100, 190, 120),
    () => S('sailboat', 100, 192, 160),
    () => S('ship', 100, 196, 196) + SC('dove', 40, 40, 40) + sparkles(),
  ],
  chair: [
    () => shadow(30) + S('chair', 100, 190, 104),
    () => shadow(70) + S('couch-and-lamp', 100, 192, 160),
    () => shadow(86) + S('couch-and-lamp', 104, 190, 184) + S('teddy-bear', 56, 196, 66) + S('yarn', 150, 198, 44) + sparkles(),
  ],
  tent: [
    () => shadow(40) + S('wood', 100, 190, 84),
    () => shadow(66) + S('tent', 100, 188, 150) + S('wood', 164, 196, 52),
    () => shadow(86) + S('camping', 100, 186, 180) + S('fire', 150, 198, 58) + S('wood', 44, 198, 48) + sparkles(),
  ],
  snowman: [
    () => snowMound(56) + SC('snowflake', 140, 110, 30),
    () => shadow(44) + S('snowman-without-snow', 100, 192, 150),
    () => shadow(78) + S('snowman', 96, 192, 184) + S('sled', 160, 198, 62) + S('christmas-tree', 34, 196, 64) + sparkles(),
  ],
  cake: [
    () => shadow(36) + S('bread', 100, 190, 86),
    () => shadow(56) + S('cupcake', 84, 190, 110) + S('croissant', 148, 192, 66),
    () => shadow(84) + S('birthday-cake', 100, 182, 150) + S('cupcake', 34, 196, 60) + S('shortcake', 166, 196, 56) + sparkles(),
  ],
  books: [
    () => shadow(36) + S('closed-book', 100, 190, 84),
    () => shadow(56) + S('books', 100, 190, 140),
    () => shadow(80) + S('books', 96, 186, 160) + S('globe-showing-europe-africa', 160, 196, 62) + S('open-book', 46, 198, 66) + sparkles(),
  ],
  fire: [
    () => shadow(36) + S('wood', 100, 190, 86),
    () => hearth() + S('wood', 100, 192, 60) + S('fire', 100, 168, 60),
    () => hearth() + S('wood', 100, 192, 70) + S('fire', 100, 170, 86) + S('candle', 30, 30, 36) + S('candle', 170, 30, 36) + sparkles(),
  ],
};
kinds.fountain = kinds.pond;

function item(it, lv) {
  return kinds[it.kind][lv - 1]();
}
// The place of an item before its first upgrade: its finished look as a pale silhouette with
// a faint ink rim, so it reads on light scenes as on dark ones.
function ghost(it) {
  const id = uid('ghost');
  return `<defs><filter id="${id}" x="-5%" y="-5%" width="110%" height="110%">` +
    '<feColorMatrix in="SourceAlpha" values="0 0 0 0 0.23  0 0 0 0 0.16  0 0 0 0 0.34  0 0 0 0.3 0" result="ink"/>' +
    '<feMorphology in="ink" operator="dilate" radius="2.5" result="rim"/>' +
    '<feColorMatrix in="SourceGraphic" values="0 0 0 0 1  0 0 0 0 1  0 0 0 0 1  0 0 0 0.55 0" result="pale"/>' +
    '<feMerge><feMergeNode in="rim"/><feMergeNode in="pale"/></feMerge></filter></defs>' +
    `<g filter="url(#${id})">${kinds[it.kind][2]().replace(/<image[^>]*icons\/sparkles\.png"[^>]*\/>/g, '')}</g>`;
}

// --- backdrops -----------------------------------------------------------------------------
const W = 960;
function sky(top, bottom, h = W) {
  const [d, f] = vgrad(top, bottom);
  return defs(d) + `<rect width="${W}" height="${h}" fill="${f}"/>`;
}
function sun(x, y, r, c = '#fff2a6') { return glow(x, y, r * 2.2, c) + `<circle cx="${x}" cy="${y}" r="${r}" fill="${c}"/>`; }
function moon(x, y, r) { return glow(x, y, r * 2.4, '#fff8d6') + `<circle cx="${x}" cy="${y}" r="${r}" fill="#fff8d6"/><circle cx="${x + r * 0.45}" cy="${y - r * 0.25}" r="${r * 0.85}" fill="#2e3d7a"/>`; }
const clouds = (list) => list.map(([x, y, s, o = 0.9]) => SC('cloud', x, y, s, `opacity="${o}"`)).join('');
// A band of rolling ground from y (its crest line through the given heights) down to the bottom.
function hills(heights, c1, c2, y0 = W) {
  const [d, f] = vgrad(c1, c2);
  const step = W / (heights.length - 1);
  let p = `M0 ${y0} L0 ${heights[0]}`;
  for (let k = 1; k < heights.length; k++) {
    const x0 = (k - 1) * step, x1 = k * step;
    p += ` C${x0 + step / 2} ${heights[k - 1]} ${x1 - step / 2} ${heights[k]} ${x1} ${heights[k]}`;
  }
  return defs(d) + `<path d="${p} L${W} ${y0} Z" fill="${f}"/>`;
}
function mountains(peaks, c1, c2, base, snow) {
  const [d, f] = vgrad(c1, c2);
  return defs(d) + peaks.map(([x, y, w]) => `<path d="M${x - w} ${base} L${x} ${y} L${x + w} ${base} Z" fill="${f}"/>` +
    (snow ? `<path d="M${x - w * 0.28} ${y + (base - y) * 0.28} L${x} ${y} L${x + w * 0.28} ${y + (base - y) * 0.28} l-${w * 0.1} ${w * 0.06} l-${w * 0.09} -${w * 0.05} l-${w * 0.09} ${w * 0.06}z" fill="#ffffff"/>` : '')).join('');
}
function sea(y, c1, c2) {
  const [d, f] = vgrad(c1, c2);
  const waves = Array.from({ length: 18 }, (_, k) => {
    const x = (k * 173) % 900 + 30, yy = y + 20 + ((k * 67) % 180);
    return `<path d="M${x} ${yy} q14 -10 28 0 q14 10 28 0" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.55"/>`;
  }).join('');
  return defs(d) + `<rect y="${y}" width="${W}" height="${W - y}" fill="${f}"/>` + waves;
}
// A winding path from the bottom edge into the scene.
function trail(points, width, c) {
  const d = 'M' + points.map(([x, y]) => `${x} ${y}`).join(' L');
  return `<path d="${d}" fill="none" stroke="${c}" stroke-width="${width}" stroke-linecap="round" stroke-linejoin="round" opacity="0.9"/>` +
    `<path d="${d}" fill="none" stroke="#ffffff" stroke-width="${width * 0.12}" stroke-dasharray="4 ${width * 0.6}" stroke-linecap="round" opacity="0.5"/>`;
}
function fence(y, x0, x1, c = '#fff4e0') {
  let s = `<rect x="${x0}" y="${y - 44}" width="${x1 - x0}" height="10" rx="5" fill="${c}" opacity="0.95"/><rect x="${x0}" y="${y - 22}" width="${x1 - x0}" height="10" rx="5" fill="${c}" opacity="0.95"/>`;
  for (let x = x0 + 6; x < x1; x += 42) s += `<path d="M${x} ${y} v-58 l9 -10 l9 10 v58z" fill="${c}"/>`;
  return s;
}
function hedge(y, x0, x1, c1 = '#5cb85c', c2 = '#2f7a3e') {
  const [d, f] = vgrad(c1, c2);
  let s = defs(d);
  for (let x = x0; x < x1; x += 56) s += `<circle cx="${x + 28}" cy="${y}" r="40" fill="${f}"/>`;
  return s + `<rect x="${x0}" y="${y}" width="${x1 - x0 + 20}" height="46" fill="${c2}"/>`;
}
const scatter = (name, list, o = 1) => list.map(([x, y, s]) => S(name, x, y, s, `opacity="${o}"`)).join('');
const dots = (n, c, r, x0, y0, x1, y1, seed = 1, o = 0.6) => Array.from({ length: n }, (_, k) => {
  const a = (k * 97 + seed * 31) % 1000 / 1000, b = (k * 61 + seed * 17) % 1000 / 1000;
  return `<circle cx="${x0 + a * (x1 - x0)}" cy="${y0 + b * (y1 - y0)}" r="${r * (0.6 + ((k * 13) % 7) / 10)}" fill="${c}" opacity="${o}"/>`;
}).join('');
// Indoors: a wall with a pattern, a floor, a skirting board.
function wall(c1, c2, pattern, floorY) {
  const [d, f] = vgrad(c1, c2);
  let p = '';
  if (pattern === 'stripes') for (let x = 0; x < W; x += 80) p += `<rect x="${x}" y="0" width="40" height="${floorY}" fill="#ffffff" opacity="0.18"/>`;
  if (pattern === 'dots') for (let y = 40; y < floorY; y += 70) for (let x = (y / 70) % 2 ? 35 : 70; x < W; x += 70) p += `<circle cx="${x}" cy="${y}" r="9" fill="#ffffff" opacity="0.35"/>`;
  if (pattern === 'logs') for (let y = 0; y < floorY; y += 64) p += `<rect x="-20" y="${y + 4}" width="${W + 40}" height="56" rx="28" fill="#ffffff" opacity="0.12"/><circle cx="${(y * 7) % 800 + 80}" cy="${y + 32}" r="6" fill="#5e3b27" opacity="0.3"/>`;
  if (pattern === 'panels') for (let x = 30; x < W; x += 180) p += `<rect x="${x}" y="${floorY - 230}" width="140" height="190" rx="12" fill="none" stroke="#ffffff" stroke-width="6" opacity="0.3"/>`;
  return defs(d) + `<rect width="${W}" height="${floorY}" fill="${f}"/>` + p;
}
function floor(y, c1, c2, kind) {
  const [d, f] = vgrad(c1, c2);
  let p = '';
  if (kind === 'planks') for (let k = 0; k < 8; k++) p += `<path d="M${k * 160 - 80} ${W} L${480 + (k * 160 - 560) * 0.45} ${y}" stroke="#5e3b27" stroke-width="4" opacity="0.25"/>`;
  if (kind === 'checker') for (let r = 0; r < 6; r++) for (let k = 0; k < 12; k++) if ((r + k) % 2) p += `<rect x="${k * 80}" y="${y + r * ((W - y) / 6)}" width="80" height="${(W - y) / 6}" fill="#ffffff" opacity="0.35"/>`;
  if (kind === 'tiles') for (let r = 0; r < 5; r++) p += `<path d="M0 ${y + r * ((W - y) / 5)} H${W}" stroke="#ffffff" stroke-width="4" opacity="0.35"/>`;
  return defs(d) + `<rect y="${y}" width="${W}" height="${W - y}" fill="${f}"/>` + p + `<rect y="${y - 12}" width="${W}" height="18" fill="#ffffff" opacity="0.5"/>`;
}
function windowView(x, y, w, h, skyTop, skyBottom, inside = '') {
  const [d, f] = vgrad(skyTop, skyBottom);
  return defs(d) + `<rect x="${x - 14}" y="${y - 14}" width="${w + 28}" height="${h + 28}" rx="18" fill="#fff7e8"/>` +
    `<rect x="${x}" y="${y}" width="${w}" height="${h}" rx="8" fill="${f}"/>` + inside +
    `<path d="M${x + w / 2} ${y} V${y + h} M${x} ${y + h / 2} H${x + w}" stroke="#fff7e8" stroke-width="12"/>` +
    `<path d="M${x - 30} ${y - 20} q30 ${h * 0.6} 0 ${h + 40} h40 q-20 -${h * 0.6} 0 -${h + 40}z M${x + w + 30} ${y - 20} q-30 ${h * 0.6} 0 ${h + 40} h-40 q20 -${h * 0.6} 0 -${h + 40}z" fill="#ff8fb1" opacity="0.85"/>`;
}
function rug(cx, cy, rx, ry, c1, c2) {
  return `<ellipse cx="${cx}" cy="${cy}" rx="${rx}" ry="${ry}" fill="${c1}"/><ellipse cx="${cx}" cy="${cy}" rx="${rx * 0.82}" ry="${ry * 0.78}" fill="none" stroke="${c2}" stroke-width="10" stroke-dasharray="18 12"/>`;
}
function shelf(x, y, w, items) {
  return `<rect x="${x}" y="${y}" width="${w}" height="16" rx="6" fill="#8b5a3c"/>` + items.map(([n, dx, s]) => S(n, x + dx, y + 2, s)).join('');
}
function bunting(y, colours) {
  let s = `<path d="M0 ${y} Q480 ${y + 70} ${W} ${y}" fill="none" stroke="#ffffff" stroke-width="4"/>`;
  for (let k = 0; k < 16; k++) {
    const x = 30 + k * 60, yy = y + 70 * 4 * (x / W) * (1 - x / W) * 0.5 * 2 * 0.5;
    s += `<path d="M${x - 20} ${yy} L${x + 20} ${yy} L${x} ${yy + 40}z" fill="${colours[k % colours.length]}"/>`;
  }
  return s;
}
function stars(n, y1, seed) { return dots(n, '#ffffff', 3, 20, 20, 940, y1, seed, 0.85); }

// Each scene: its backdrop body.
const scenes = {
  garden: () => sky('#8fd3ff', '#dff4ff') + sun(800, 130, 60) + clouds([[200, 120, 150], [470, 80, 110, 0.8]]) +
    hills([360, 320, 350, 300, 340], '#b8e59a', '#8fcc6a') + scatter('deciduous-tree', [[90, 350, 90], [860, 330, 100], [700, 322, 70]], 0.9) +
    hills([420, 400, 430, 405, 420], '#9ad56b', '#5fae48') + fence(440, 0, 960) +
    trail([[480, 990], [430, 880], [530, 760], [480, 560]], 90, '#f3dcaa') + dots(40, '#ffffff', 6, 0, 560, 960, 950, 3) + dots(30, '#ff8fb1', 6, 0, 560, 960, 950, 7),
  kitchen: () => wall('#ffe2b8', '#ffd39a', 'stripes', 440) + windowView(360, 50, 240, 170, '#8fd3ff', '#dff4ff', clouds([[430, 110, 70]])) +
    shelf(50, 200, 240, [['teapot', 60, 70], ['jar', 150, 60], ['cooking', 210, 50]]) + shelf(670, 200, 240, [['bread', 60, 60], ['croissant', 150, 60], ['honey-pot', 210, 50]]) +
    `<rect x="0" y="360" width="960" height="80" fill="#ffffff" opacity="0.35"/>` + Array.from({ length: 12 }, (_, k) => `<path d="M${k * 80} 360 v80" stroke="#e0a877" stroke-width="3"/>`).join('') +
    floor(440, '#e8c49a', '#c99a6a', 'tiles') + rug(480, 720, 400, 150, '#ffb37a', '#ffffff'),
  beach: () => sky('#6ec9ff', '#d9f3ff') + sun(170, 150, 64, '#fff0a0') + clouds([[620, 110, 140], [860, 180, 90, 0.8]]) +
    sea(280, '#46b4f0', '#1e7fcf') + scatter('sailboat', [[860, 330, 70]], 0.85) +
    `<path d="M0 396 C240 396 420 430 560 500 S800 600 960 600" fill="none" stroke="#ffffff" stroke-width="26" opacity="0.7"/>` +
    hills([400, 415, 470, 560, 590], '#ffe7b0', '#f3c986') + dots(30, '#e8b874', 6, 0, 600, 960, 950, 5, 0.7) + scatter('spiral-shell', [[70, 930, 50], [890, 930, 44]]) + scatter('crab', [[620, 930, 50]]),
  reading: () => wall('#d8ccff', '#b9a8f0', 'panels', 440) + windowView(380, 50, 200, 200, '#2e3d7a', '#6a5fb0', moon(520, 110, 26) + dots(8, '#ffffff', 3, 390, 60, 570, 240, 3, 0.85)) +
    shelf(50, 150, 260, [['books', 70, 80], ['books', 180, 70]]) + shelf(650, 150, 260, [['potted-plant', 60, 70], ['framed-picture', 170, 80]]) +
    shelf(50, 280, 260, [['open-book', 70, 60], ['globe-showing-europe-africa', 180, 64]]) + shelf(650, 280, 260, [['books', 80, 70], ['candle', 180, 60]]) +
    floor(440, '#a87c5a', '#7d5638', 'planks') + rug(480, 720, 420, 160, '#7b6cf0', '#ffd166'),
  lake: () => sky('#7cc6ff', '#e4f6ff') + sun(760, 120, 50) + clouds([[180, 110, 130]]) +
    mountains([[220, 150, 260], [520, 110, 300], [800, 180, 240]], '#8fa3c8', '#6a7fa8', 330, true) +
    hills([330, 320, 335, 322, 330], '#3f8f5e', '#2f7a4e', 400) + scatter('evergreen-tree', [[60, 360, 90], [140, 356, 70], [820, 360, 90], [900, 356, 70]]) +
    hills([400, 380, 395, 385, 400], '#8fcf6a', '#5fae48') + `<ellipse cx="480" cy="450" rx="250" ry="80" fill="#4aa6e8"/><ellipse cx="480" cy="440" rx="230" ry="64" fill="#6cc0f5"/>` +
    `<path d="M360 430 h90 M520 456 h110 M420 470 h50" stroke="#ffffff" stroke-width="6" stroke-linecap="round" opacity="0.6"/>` + dots(40, '#3f8f4e', 7, 0, 560, 960, 950, 9, 0.5) +
    scatter('four-leaf-clover', [[90, 930, 44], [880, 910, 40]]),
  snow: () => sky('#9fc3f5', '#eaf3ff') + clouds([[220, 120, 140, 0.95], [700, 90, 160, 0.95]]) +
    hills([380, 330, 360, 320, 370], '#f4f8ff', '#dbe7f7') + scatter('snow-capped-mountain', [[480, 330, 150]], 0.9) +
    scatter('evergreen-tree', [[70, 420, 110], [160, 410, 80], [880, 430, 100]]) +
    hills([520, 490, 510, 480, 505], '#ffffff', '#dfeaf8') + dots(70, '#ffffff', 6, 0, 0, 960, 960, 4, 0.8) +
    scatter('houses', [[480, 420, 100]], 0.85) + scatter('snowflake', [[120, 240, 40], [620, 260, 34], [880, 220, 30]], 0.8),
  bakery: () => wall('#ffd6e8', '#ffbcd9', 'stripes', 440) + bunting(20, ['#ff6f91', '#ffd166', '#6cc04a', '#5aa9ff']) +
    windowView(70, 100, 190, 150, '#8fd3ff', '#dff4ff') + windowView(700, 100, 190, 150, '#8fd3ff', '#dff4ff') +
    shelf(360, 150, 240, [['cupcake', 50, 60], ['doughnut', 120, 56], ['cookie', 190, 54]]) + shelf(360, 260, 240, [['pie', 60, 60], ['baguette-bread', 170, 70]]) +
    floor(440, '#f7e1c8', '#e8c49a', 'checker'),
  harbour: () => sky('#7fcfff', '#e8f7ff') + sun(850, 110, 46) + clouds([[300, 100, 130], [600, 150, 90, 0.8]]) +
    scatter('houses', [[120, 290, 120], [300, 280, 100], [660, 290, 110], [840, 282, 100]]) + scatter('classical-building', [[480, 282, 110]]) +
    `<rect y="270" width="960" height="26" fill="#d9c7a3"/>` + sea(290, '#3ea6e8', '#1a6fc0') +
    `<path d="M500 480 L960 480 V300 H560 Z" fill="#d9c7a3"/><path d="M500 480 L960 480 V496 H496 Z" fill="#b8a27a"/>` +
    Array.from({ length: 6 }, (_, k) => `<rect x="${600 + k * 60}" y="320" width="46" height="30" rx="6" fill="#c9b48e"/>`).join('') +
    `<rect x="340" y="600" width="620" height="360" fill="#c49a6c"/>` + Array.from({ length: 8 }, (_, k) => `<path d="M${340 + k * 80} 600 V960" stroke="#8b5a3c" stroke-width="5" opacity="0.6"/>`).join('') +
    `<rect x="340" y="590" width="620" height="18" rx="6" fill="#e0a877"/>` + scatter('anchor', [[420, 940, 60]], 0.8) +
    scatter('bird', [[600, 220, 40], [660, 200, 30]], 0.7),
  park: () => sky('#9fe0ff', '#e9fbff') + sun(120, 120, 54) + clouds([[560, 100, 140], [830, 160, 100, 0.8]]) +
    hills([360, 330, 350, 330, 360], '#b8e59a', '#9ad56b') + scatter('deciduous-tree', [[120, 380, 100], [300, 360, 80], [660, 360, 90], [860, 380, 100]], 0.9) +
    hedge(400, -20, 960, '#6cc04a', '#3f9b50') + hills([440, 440, 440, 440, 440], '#a7dd7a', '#7fc25a') +
    `<ellipse cx="480" cy="700" rx="470" ry="200" fill="#e9d9b0"/><ellipse cx="480" cy="700" rx="380" ry="150" fill="#a7dd7a"/>` +
    dots(50, '#ff8fb1', 6, 40, 470, 920, 940, 11) + dots(50, '#ffd166', 6, 40, 470, 920, 940, 13) + dots(40, '#c77dff', 6, 40, 470, 920, 940, 17),
  forest: () => sky('#a8e3c8', '#e6fff2') + sun(480, 120, 44, '#fff8c8') +
    hills([300, 270, 300, 260, 300], '#5c9e7a', '#4a8a66') + scatter('evergreen-tree', Array.from({ length: 9 }, (_, k) => [k * 120, 330 + (k % 2) * 20, 130]), 0.75) +
    hills([380, 360, 390, 350, 380], '#3f8f5e', '#2f7a4e') + scatter('evergreen-tree', Array.from({ length: 7 }, (_, k) => [40 + k * 150, 420 + (k % 2) * 16, 150])) +
    hills([470, 450, 480, 450, 470], '#8fcf6a', '#5fae48') + scatter('mushroom', [[80, 930, 50], [900, 920, 44]]) + scatter('fallen-leaf', [[240, 900, 40], [740, 940, 40]]) +
    dots(40, '#3f8f4e', 7, 0, 520, 960, 950, 21, 0.45),
  terrace: () => sky('#ffb98a', '#ffe7d1') + sun(480, 260, 80, '#fff0b0') + clouds([[180, 120, 120, 0.7], [780, 100, 140, 0.7]]) +
    hills([360, 320, 350, 330, 360], '#c9a0c8', '#b089b8') + hills([420, 400, 430, 400, 420], '#9fc97a', '#7fb05a') +
    `<rect y="440" width="960" height="520" fill="#e9d9c4"/>` + Array.from({ length: 6 }, (_, r) => Array.from({ length: 8 }, (_, k) => `<rect x="${k * 124 + (r % 2) * 62 - 30}" y="${450 + r * 86}" width="114" height="76" rx="10" fill="${(r + k) % 3 ? '#ddc9ae' : '#f3e6d3'}"/>`).join('')).join('') +
    `<rect y="404" width="960" height="16" rx="6" fill="#fff7e8"/>` + Array.from({ length: 16 }, (_, k) => `<rect x="${k * 62 + 14}" y="418" width="16" height="38" rx="6" fill="#fff7e8"/>`).join('') +
    scatter('potted-plant', [[60, 470, 90], [900, 470, 90]]),
  lodge: () => wall('#c08a5e', '#9a6a44', 'logs', 440) + windowView(640, 60, 220, 170, '#9fc3f5', '#eaf3ff', dots(20, '#ffffff', 5, 640, 60, 860, 230, 5, 0.9) + S('evergreen-tree', 720, 230, 80)) +
    S('framed-picture', 170, 200, 140) + shelf(40, 240, 260, [['candle', 50, 56], ['teddy-bear', 140, 66], ['mantelpiece-clock', 220, 56]]) +
    floor(440, '#8b5a3c', '#6e4630', 'planks') + rug(480, 720, 420, 160, '#e5484d', '#ffd166'),
  island: () => sky('#ff9eb5', '#ffe0b0') + sun(480, 330, 110, '#ffe38a') + clouds([[160, 130, 140, 0.8], [800, 160, 120, 0.8]]) +
    sea(330, '#5ac8e8', '#2a8fc8') + scatter('desert-island', [[120, 390, 90], [900, 372, 70]], 0.9) +
    hills([420, 420, 480, 560, 600], '#ffe7b0', '#fbdca0') + `<path d="M0 420 C240 420 380 440 480 480 S800 590 960 600" fill="none" stroke="#ffffff" stroke-width="18" opacity="0.7"/>` +
    dots(30, '#e8b874', 6, 40, 560, 920, 950, 23, 0.7) + scatter('tropical-fish', [[80, 600, 50]], 0.9) + scatter('spiral-shell', [[880, 930, 50]]),
  castle: () => sky('#a9d4ff', '#ecf6ff') + sun(820, 110, 50) + clouds([[180, 90, 130], [560, 130, 110, 0.85]]) +
    scatter('mountain', [[150, 340, 200], [820, 340, 220]], 0.6) + hills([330, 300, 320, 300, 330], '#b8e59a', '#9ad56b') +
    `<path d="M0 360 Q480 320 960 360 V400 Q480 370 0 400Z" fill="#6ab8f0"/>` +
    hills([420, 400, 410, 400, 420], '#98d07a', '#6fb457') + hedge(450, -20, 960, '#5cb85c', '#3f9b50') +
    trail([[480, 990], [480, 500]], 130, '#efe6dc') + dots(40, '#ffd166', 6, 0, 520, 960, 950, 29) + dots(30, '#ff6f91', 6, 0, 520, 960, 950, 31),
};

const frame = `<rect x="4" y="4" width="952" height="952" rx="60" fill="none" stroke="${INK}" stroke-width="8"/>`;
function backdrop(map) {
  const clip = uid('clip');
  return `<defs><clipPath id="${clip}"><rect width="960" height="960" rx="60"/></clipPath></defs>` +
    `<g clip-path="url(#${clip})">${scenes[map.scene]()}</g>` + frame;
}

function tabIcons() {
  const stroke = `stroke="${INK}" stroke-width="5" stroke-linejoin="round" stroke-linecap="round"`;
  return {
    tab_decorate: `<path d="M20 62 L64 24 L108 62 V108 H20z" fill="#ff9f5a" ${stroke}/><rect x="52" y="74" width="24" height="34" fill="#9a6a44" ${stroke}/><path d="M84 30 l20 -8 l-4 24" fill="#6cc04a" ${stroke}/>`,
    tab_home: `<circle cx="64" cy="64" r="46" fill="#6cc04a" ${stroke}/><path d="M52 40 L90 64 L52 88z" fill="#ffffff" ${stroke}/>`,
    tab_collection: `<rect x="20" y="28" width="52" height="60" rx="10" fill="#5aa9ff" ${stroke} transform="rotate(-10 46 58)"/><rect x="54" y="36" width="52" height="60" rx="10" fill="#ff6fa8" ${stroke} transform="rotate(8 80 66)"/><circle cx="80" cy="64" r="12" fill="#ffe066" ${stroke}/>`,
  };
}

function extras() {
  const star = (x, y, r, c) =>
    `<path d="M${x} ${y - r} Q${x + r * 0.18} ${y - r * 0.18} ${x + r} ${y} Q${x + r * 0.18} ${y + r * 0.18} ${x} ${y + r} Q${x - r * 0.18} ${y + r * 0.18} ${x - r} ${y} Q${x - r * 0.18} ${y - r * 0.18} ${x} ${y - r}Z" fill="${c}"/>`;
  return [
    ['spot', 120, 40, `<ellipse cx="60" cy="20" rx="56" ry="16" fill="#ffffff" stroke="#ffffff" stroke-width="3" stroke-dasharray="8 8" opacity="0.8"/>`],
    ['burst', 200, 200, Array.from({ length: 12 }, (_, i) => `<path d="M100 100 L${100 + 96 * Math.cos(i * Math.PI / 6 - 0.1)} ${100 + 96 * Math.sin(i * Math.PI / 6 - 0.1)} L${100 + 96 * Math.cos(i * Math.PI / 6 + 0.1)} ${100 + 96 * Math.sin(i * Math.PI / 6 + 0.1)}z" fill="#fff3b0" opacity="0.8"/>`).join('') + `<circle cx="100" cy="100" r="40" fill="#ffffff" opacity="0.7"/>`],
    // One sparkle of an upgrade: a four-pointed glint with a soft halo.
    ['sparkle', 96, 96, glow(48, 48, 46, '#ffe9a0') + star(48, 48, 44, '#ff9f1c') + star(48, 48, 36, '#ffd23f') + star(48, 48, 16, '#ffffff')],
    ['tabbar', 1080, 220, `<rect x="0" y="20" width="1080" height="200" fill="#ffffff"/><rect x="0" y="20" width="1080" height="10" fill="#e6dcf5"/>`],
    ['tab_active', 300, 180, `<rect x="10" y="10" width="280" height="160" rx="40" fill="#ffe9b8" stroke="#f2b640" stroke-width="6"/>`],
    ['play_hard', 160, 60, `<rect x="4" y="4" width="152" height="52" rx="26" fill="#e5484d" stroke="${INK}" stroke-width="5"/>`],
    ['play_superhard', 160, 60, `<rect x="4" y="4" width="152" height="52" rx="26" fill="#8e44ad" stroke="${INK}" stroke-width="5"/>`],
    ['lucky', 160, 160, `<rect x="24" y="24" width="112" height="112" rx="24" fill="#ffffff" stroke="${INK}" stroke-width="5"/><circle cx="56" cy="56" r="10" fill="${INK}"/><circle cx="104" cy="104" r="10" fill="${INK}"/><circle cx="80" cy="80" r="10" fill="#e5484d"/><circle cx="104" cy="56" r="10" fill="${INK}"/><circle cx="56" cy="104" r="10" fill="${INK}"/>`],
    ['unlimited', 90, 60, `<text x="45" y="48" font-family="sans-serif" font-weight="bold" font-size="56" text-anchor="middle" fill="#ffffff" stroke="${INK}" stroke-width="4">∞</text>`],
  ];
}

// Two layouts of five places: centre (x, y), size in scene units and where the upgrade
// button goes (under the item, or to its left or right).
const LAYOUTS = {
  // three at the back, two in front with their buttons beside them
  A: [[165, 360, 230], [480, 340, 270], [795, 360, 230], [330, 750, 210, 'left'], [630, 750, 210, 'right']],
  // two large at the back, three smaller in front
  B: [[255, 330, 260], [705, 330, 260], [170, 705, 180], [480, 705, 180], [790, 705, 180]],
};
// A map's items: [kind, idle clip] in the order of its layout's places.
function place(layout, list) {
  return list.map(([kind, clip], k) => {
    const [x, y, size, btn] = LAYOUTS[layout][k];
    return { kind, clip, x, y, size, btn };
  });
}
const maps = [
  { name: 'Sunny Garden', scene: 'garden', items: place('A', [['tree', 'sway'], ['house'], ['flower', 'sway'], ['pond', 'pulse'], ['lamp', 'pulse']]) },
  { name: 'Cosy Kitchen', scene: 'kitchen', items: place('A', [['chair'], ['table'], ['lamp', 'pulse'], ['cake', 'pulse'], ['flower', 'sway']]) },
  { name: 'Beach Day', scene: 'beach', items: place('B', [['umbrella', 'sway'], ['boat', 'bob'], ['palm', 'sway'], ['table'], ['chair']]) },
  { name: 'Reading Room', scene: 'reading', items: place('B', [['chair'], ['lamp', 'pulse'], ['books'], ['table'], ['cake', 'pulse']]) },
  { name: 'Lakeside Camp', scene: 'lake', items: place('A', [['tent'], ['boat', 'bob'], ['tree', 'sway'], ['lamp', 'pulse'], ['pond', 'pulse']]) },
  { name: 'Snowy Village', scene: 'snow', items: place('B', [['snowman', 'bob'], ['house'], ['pine', 'sway'], ['lamp', 'pulse'], ['pond']]) },
  { name: 'Sweet Bakery', scene: 'bakery', items: place('A', [['cake', 'pulse'], ['table'], ['flower', 'sway'], ['chair'], ['lamp', 'pulse']]) },
  { name: 'Harbour Town', scene: 'harbour', items: place('B', [['boat', 'bob'], ['house'], ['boat', 'bob'], ['lamp', 'pulse'], ['umbrella', 'sway']]) },
  { name: 'Flower Park', scene: 'park', items: place('A', [['flower', 'sway'], ['pond', 'pulse'], ['flower', 'sway'], ['tree', 'sway'], ['lamp', 'pulse']]) },
  { name: 'Forest Cabin', scene: 'forest', items: place('A', [['tree', 'sway'], ['house'], ['pine', 'sway'], ['tent'], ['lamp', 'pulse']]) },
  { name: 'Tea Terrace', scene: 'terrace', items: place('B', [['table'], ['umbrella', 'sway'], ['chair'], ['cake', 'pulse'], ['flower', 'sway']]) },
  { name: 'Winter Lodge', scene: 'lodge', items: place('A', [['chair'], ['fire', 'pulse'], ['pine', 'sway'], ['table'], ['snowman', 'bob']]) },
  { name: 'Island Resort', scene: 'island', items: place('B', [['palm', 'sway'], ['boat', 'bob'], ['umbrella', 'sway'], ['chair'], ['pond', 'pulse']]) },
  { name: 'Castle Gardens', scene: 'castle', items: place('A', [['tree', 'sway'], ['castle'], ['tree', 'sway'], ['fountain', 'pulse'], ['flower', 'sway']]) },
];

// Where an item's upgrade button sits, relative to the item's centre in scene units (y down),
// and the button's size in scene units (the map is shown at 0.85 and the button is 150 x 84).
const BUTTON = [150 / 0.85, 84 / 0.85];
const BUTTON_GAP = 18;  // room for the idle sway, bob and pulse
function buttonOffset(it) {
  if (it.btn === 'left') return [-(it.size / 2 + BUTTON[0] / 2 + BUTTON_GAP), 0];
  if (it.btn === 'right') return [it.size / 2 + BUTTON[0] / 2 + BUTTON_GAP, 0];
  return [0, it.size / 2 + BUTTON[1] / 2 + BUTTON_GAP];
}

module.exports = { maps, item, ghost, backdrop, tabIcons, extras, usedIcons: used, STAMP_PX, buttonOffset, BUTTON };
