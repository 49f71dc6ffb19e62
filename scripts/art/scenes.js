// Full-screen art: level backgrounds (default themes and the new theme set), theme icons
// drawn from the same backgrounds, and the curtain that covers scene changes.
'use strict';
const { C, R, svg, lin, rr, circle, sparkle, rng } = require('./lib');

const W = 1080;
const H = 1920;

// Each theme's background comes in STRETCHES variants, one per stretch of levels: the same
// palette, its scatter re-seeded and mirrored, under a light wash of the stretch's own hour.
const STRETCHES = 4;
let seedShift = 0;
const seeded = (seed) => rng(seed + seedShift);
const WASHES = [null, ['#FFF0B0', 0.45], ['#FFC4D8', 0.4], ['#C9B8FF', 0.4]];
// What each stretch adds over the palette: a morning sun, drifting bubbles, evening stars.
const ACCENTS = [() => '', () => circle(880, 260, 150, 'fill="#FFF6C8" opacity="0.55"') +
  circle(880, 260, 95, 'fill="#FFFBE3" opacity="0.7"'),
() => bokeh(401, 22, '#fff', 0.45, 12, 46), () => stars(503, 26, 0.85)];

function wash(k) {
  const w = WASHES[k];
  if (!w) return '';
  return `<rect width="${W}" height="${H}" fill="url(#wash)"/>`;
}

function washDefs(k) {
  const w = WASHES[k];
  if (!w) return '';
  return `<linearGradient id="wash" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="${w[0]}" stop-opacity="${w[1]}"/>` +
    `<stop offset="0.7" stop-color="${w[0]}" stop-opacity="0"/></linearGradient>`;
}

// The stretch's scatter: odd stretches mirror it, every stretch re-seeds it.
function stretchDeco(t, k) {
  seedShift = k * 101;
  const deco = t.deco();
  seedShift = 0;
  const body = k % 2 ? `<g transform="translate(${W} 0) scale(-1 1)">${deco}</g>` : deco;
  return ACCENTS[k]() + body;
}

// Soft rolling hills across the bottom part of the screen.
function hills(y, amp, fill, seed, opacity = 1) {
  const r = seeded(seed);
  let d = `M0 ${H}L0 ${y}`;
  const n = 4;
  for (let i = 0; i < n; i++) {
    const x0 = (W / n) * i;
    const x1 = x0 + W / n;
    const peak = y - amp * (0.4 + r() * 0.6);
    d += `Q${x0 + W / (2 * n)} ${peak.toFixed(0)} ${x1} ${y}`;
  }
  return `<path d="${d}L${W} ${H}Z" fill="${fill}" opacity="${opacity}"/>`;
}

function waves(y, amp, fill, opacity) {
  let d = `M0 ${H}L0 ${y}`;
  for (let x = 0; x < W; x += 270) d += `Q${x + 67} ${y - amp} ${x + 135} ${y}T${x + 270} ${y}`;
  return `<path d="${d}L${W} ${H}Z" fill="${fill}" opacity="${opacity}"/>`;
}

function bokeh(seed, count, fill, opacity, rmin, rmax) {
  const r = seeded(seed);
  let s = '';
  for (let i = 0; i < count; i++) {
    s += circle((r() * W).toFixed(0), (r() * H * 0.75).toFixed(0), (rmin + r() * (rmax - rmin)).toFixed(0),
      `fill="${fill}" opacity="${(opacity * (0.5 + r() * 0.5)).toFixed(2)}"`);
  }
  return s;
}

function cloud(x, y, s, opacity) {
  return `<g transform="translate(${x} ${y}) scale(${s})" opacity="${opacity}" fill="#fff">` +
    circle(0, 0, 60, '') + circle(70, -25, 75, '') + circle(145, 0, 58, '') + rr(-60, 0, 265, 58, 29, '') + '</g>';
}

function stars(seed, count, opacity) {
  const r = seeded(seed);
  let s = '';
  for (let i = 0; i < count; i++) {
    const x = Math.round(r() * W);
    const y = Math.round(r() * H * 0.6);
    s += sparkle(x, y, Math.round(6 + r() * 12), '#FFF6D0').replace('/>', ` opacity="${(opacity * (0.4 + r() * 0.6)).toFixed(2)}"/>`);
  }
  return s;
}

function leaves(seed, count, fill, opacity) {
  const r = seeded(seed);
  let s = '';
  for (let i = 0; i < count; i++) {
    const x = r() * W;
    const y = r() * H;
    const a = r() * 360;
    const k = 0.8 + r() * 0.8;
    s += `<path transform="translate(${x.toFixed(0)} ${y.toFixed(0)}) rotate(${a.toFixed(0)}) scale(${k.toFixed(2)})" ` +
      `d="M0 -40Q30 -10 0 40Q-30 -10 0 -40Z" fill="${fill}" opacity="${opacity}"/>`;
  }
  return s;
}

function rays(fill, opacity) {
  let s = '';
  for (let i = 0; i < 12; i++) {
    s += `<path d="M540 -200L${540 + 2600 * Math.cos((i * 30 + 5) * Math.PI / 180)} ${-200 + 2600 * Math.sin((i * 30 + 5) * Math.PI / 180)}` +
      `L${540 + 2600 * Math.cos((i * 30 + 17) * Math.PI / 180)} ${-200 + 2600 * Math.sin((i * 30 + 17) * Math.PI / 180)}Z" fill="${fill}"/>`;
  }
  return `<g opacity="${opacity}">${s}</g>`;
}

// A tiling pattern for the new theme set: soft, low contrast.
function pattern(kind, a, b) {
  const defs = {
    gingham: `<pattern id="pt" width="120" height="120" patternUnits="userSpaceOnUse"><rect width="120" height="120" fill="${a}"/>` +
      `<rect width="60" height="120" fill="${b}" opacity="0.5"/><rect width="120" height="60" fill="${b}" opacity="0.5"/></pattern>`,
    diamonds: `<pattern id="pt" width="140" height="140" patternUnits="userSpaceOnUse"><rect width="140" height="140" fill="${a}"/>` +
      `<path d="M70 10L130 70L70 130L10 70Z" fill="${b}" opacity="0.6"/></pattern>`,
    dots: `<pattern id="pt" width="110" height="110" patternUnits="userSpaceOnUse"><rect width="110" height="110" fill="${a}"/>` +
      `<circle cx="27" cy="27" r="14" fill="${b}"/><circle cx="82" cy="82" r="14" fill="${b}"/></pattern>`,
    stripes: `<pattern id="pt" width="120" height="120" patternUnits="userSpaceOnUse" patternTransform="rotate(35)">` +
      `<rect width="120" height="120" fill="${a}"/><rect width="50" height="120" fill="${b}" opacity="0.7"/></pattern>`,
  }[kind];
  return defs;
}

const THEMES = [
  { name: 'meadow', top: '#BDEBF4', bottom: '#EAF8E6', deco: () => cloud(120, 300, 1, 0.8) + cloud(700, 520, 0.8, 0.7) +
    hills(1500, 220, '#BEE6A4', 3) + hills(1640, 180, '#A4DB8C', 5) + hills(1780, 140, '#8FCF7A', 9) },
  { name: 'ocean', top: '#A6E6EA', bottom: '#E9FBF8', deco: () => bokeh(11, 26, '#fff', 0.35, 10, 40) +
    waves(1450, 60, '#7ED3D3', 0.5) + waves(1600, 50, '#5CC3C4', 0.55) + waves(1760, 45, C.teal, 0.55) },
  { name: 'sunset', top: '#FFCFA6', bottom: '#FFF3DF', deco: () => circle(540, 1180, 260, 'fill="#FFE7A8" opacity="0.7"') +
    hills(1420, 160, '#F6B98E', 21, 0.7) + hills(1620, 140, '#EEA07A', 23, 0.6) },
  { name: 'berry', top: '#F9C9DA', bottom: '#FEF1F5', deco: () => bokeh(31, 40, '#fff', 0.4, 14, 70) +
    hills(1700, 120, '#F4A9C4', 33, 0.5) },
  { name: 'night', top: '#3F4C8A', bottom: '#8C8FCF', deco: () => stars(41, 38, 0.9) +
    '<mask id="moon"><circle cx="820" cy="330" r="90" fill="#fff"/><circle cx="855" cy="305" r="82" fill="#000"/></mask>' +
    circle(820, 330, 90, 'fill="#FFF3C4" opacity="0.9" mask="url(#moon)"') +
    hills(1600, 160, '#5B64A8', 43, 0.8) + hills(1760, 120, '#4C5597', 45) },
  { name: 'mint', top: '#C9F0DC', bottom: '#F3FBF2', deco: () => leaves(51, 30, '#9FDDB8', 0.45) },
  { name: 'lavender', top: '#D6CBF6', bottom: '#F6F1FF', deco: () => cloud(80, 420, 1.1, 0.75) + cloud(640, 240, 0.9, 0.6) +
    cloud(520, 1500, 1.3, 0.5) + bokeh(61, 18, '#fff', 0.3, 10, 30) },
  { name: 'lemon', top: '#FFEE9E', bottom: '#FFFBE8', deco: () => rays('#fff', 0.25) + bokeh(71, 20, '#FFD86B', 0.3, 12, 50) },
];

const SET1 = [
  { name: 'picnic', kind: 'gingham', a: '#E4F6F3', b: '#B9E6E0' },
  { name: 'tiles', kind: 'diamonds', a: '#E3EEFF', b: '#C4DAFB' },
  { name: 'sprinkles', kind: 'dots', a: '#FFF0E0', b: '#FFDDBD' },
  { name: 'candy', kind: 'stripes', a: '#F3EBFF', b: '#E0D2FA' },
];

function themeBody(t, k = 0) {
  return `<rect width="${W}" height="${H}" fill="url(#sky)"/>` + wash(k) + stretchDeco(t, k);
}

function themeDefs(t, k = 0) {
  return lin('sky', t.top, t.bottom) + washDefs(k);
}

function setBody(k = 0) {
  return `<rect width="${W}" height="${H}" fill="url(#pt)"/>` + wash(k) + ACCENTS[k]() +
    `<rect width="${W}" height="${H}" fill="url(#vig)"/>`;
}

// The new set's stretches turn and scale its pattern a little.
function setDefs(t, k = 0) {
  const turn = [0, 12, -10, 22][k];
  const grow = [1, 1.25, 0.85, 1.1][k];
  let pt = pattern(t.kind, t.a, t.b);
  const own = /patternTransform="([^"]*)"/.exec(pt);
  const move = `rotate(${turn}) scale(${grow})${own ? ' ' + own[1] : ''}`;
  pt = own ? pt.replace(own[0], `patternTransform="${move}"`) :
    pt.replace('patternUnits="userSpaceOnUse"', `patternUnits="userSpaceOnUse" patternTransform="${move}"`);
  return pt + washDefs(k) +
    `<radialGradient id="vig" cx="0.5" cy="0.45" r="0.75"><stop offset="0.55" stop-color="#fff" stop-opacity="0.35"/>` +
    `<stop offset="1" stop-color="${C.shade}" stop-opacity="0.12"/></radialGradient>`;
}

// Theme icon: the background seen through a rounded window, with a white frame.
function icon(body, defs) {
  const s = 200;
  return svg(s, s,
    `<clipPath id="win"><rect x="10" y="8" width="180" height="180" rx="${R}"/></clipPath>` +
    rr(10, 12, 180, 180, R, `fill="${C.shade}" opacity="0.25"`) +
    `<g clip-path="url(#win)"><svg x="10" y="8" width="180" height="180" viewBox="0 ${H - W - 240} ${W} ${W}">${body}</svg></g>` +
    rr(10, 8, 180, 180, R, 'fill="none" stroke="#fff" stroke-width="8"'), { defs });
}

// Curtain halves: teal with a soft scatter of tile shapes and a scalloped inner edge.
function curtain(side) {
  const w = W / 2;
  const r = rng(side === 'left' ? 91 : 97);
  let tiles = '';
  for (let i = 0; i < 22; i++) {
    const x = r() * w;
    const y = r() * H;
    const a = (r() * 40 - 20).toFixed(0);
    tiles += `<rect x="${x.toFixed(0)}" y="${y.toFixed(0)}" width="90" height="98" rx="${R}" fill="#fff" opacity="0.09" transform="rotate(${a} ${x.toFixed(0)} ${y.toFixed(0)})"/>`;
  }
  const edgeX = side === 'left' ? w - 24 : 24;
  let scallop = '';
  for (let y = 0; y < H + 80; y += 80) scallop += circle(edgeX, y, 30, `fill="${C.tealDark}"`);
  const defs = lin('cur', C.teal, '#239E9A', side === 'left' ? 1 : 0, 0.2);
  const band = side === 'left' ? `<rect x="${w - 24}" width="24" height="${H}" fill="${C.tealDark}"/>` :
    `<rect width="24" height="${H}" fill="${C.tealDark}"/>`;
  return svg(w, H, `<rect width="${w}" height="${H}" fill="url(#cur)"/>${tiles}${scallop}${band}`, { defs });
}

function logo() {
  const tile = (x, y, rot, col) => `<g transform="rotate(${rot} ${x + 60} ${y + 65})">` +
    rr(x, y, 120, 130, R, `fill="${C.creamSide}"`) + rr(x, y, 120, 118, R, `fill="${C.cream}"`) +
    circle(x + 60, y + 59, 30, `fill="${col}"`) + '</g>';
  return svg(640, 420,
    `<g filter="url(#ds)">${tile(150, 30, -14, C.red)}${tile(390, 30, 14, C.blue)}${tile(260, 6, 0, C.gold)}</g>` +
    `<text x="320" y="330" text-anchor="middle" font-family="Quicksand" font-weight="700" font-size="150" ` +
    `fill="#fff" stroke="${C.tealDark}" stroke-width="14" paint-order="stroke" filter="url(#ds)">Tessly</text>`);
}

function build(out) {
  THEMES.forEach((t, i) => {
    out(`Textures/Backgrounds/bg_theme_${i + 1}`, W, H, svg(W, H, themeBody(t), { defs: themeDefs(t) }));
    out(`Textures/ThemesIcon/icon_theme_${i + 1}`, 200, 200, icon(themeBody(t), themeDefs(t)));
    for (let k = 1; k < STRETCHES; k++)
      out(`Textures/Backgrounds/bg_theme_${i + 1}_s${k}`, W, H, svg(W, H, themeBody(t, k), { defs: themeDefs(t, k) }));
  });
  SET1.forEach((t, i) => {
    out(`Textures/Backgrounds/set1_bg_theme_${i + 1}`, W, H, svg(W, H, setBody(), { defs: setDefs(t) }));
    out(`Textures/ThemesIcon/set1_icon_theme_${i + 1}`, 200, 200, icon(setBody(), setDefs(t)));
    for (let k = 1; k < STRETCHES; k++)
      out(`Textures/Backgrounds/set1_bg_theme_${i + 1}_s${k}`, W, H, svg(W, H, setBody(k), { defs: setDefs(t, k) }));
  });
  out('Textures/Curtain/left', W / 2, H, curtain('left'));
  out('Textures/Curtain/right', W / 2, H, curtain('right'));
  out('Textures/Curtain/logo', 640, 420, logo());
  out('Textures/Curtain/spinner', 128, 128, svg(128, 128,
    `<circle cx="64" cy="64" r="46" fill="none" stroke="#fff" stroke-width="14" opacity="0.3"/>` +
    `<path d="M64 18A46 46 0 0 1 110 64" fill="none" stroke="#fff" stroke-width="14" stroke-linecap="round"/>`));
}

module.exports = { build };
