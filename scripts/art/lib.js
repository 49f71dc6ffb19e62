// Shared palette, corner radius and small SVG helpers for every picture we draw.
'use strict';

// One palette for the whole game: warm cream surfaces, teal and blue accents,
// and a few bright pops for buttons and rewards. Ink is the outline/text colour.
const C = {
  cream: '#FFF7E8', cream2: '#FBE8C6', creamEdge: '#EBD2A6', creamSide: '#D8AE74',
  teal: '#2DB5B0', tealDark: '#1A8480', tealLight: '#86E0D6',
  blue: '#3F8FEA', blueDark: '#2766B6', blueLight: '#9CCBFF',
  green: '#63C95B', greenDark: '#3E9A39', greenLight: '#A9EA8E',
  orange: '#FFA53D', orangeDark: '#D8771C', orangeLight: '#FFD08A',
  red: '#FF6B6B', redDark: '#D24848', redLight: '#FFB0A8',
  purple: '#A77DF0', purpleDark: '#7753C6', purpleLight: '#D6C2FF',
  pink: '#FF9EC2', pinkDark: '#E0659A', pinkLight: '#FFD3E4',
  gold: '#FFD046', goldDark: '#DE9B1A', goldLight: '#FFF0A6',
  brown: '#B9794A', brownDark: '#8A5530', brownLight: '#E0A877',
  grey: '#B8B4C6', greyDark: '#86819A',
  skin: '#FFC9A0', skinLight: '#FFE3CC', skinDark: '#E39A6C',
  ink: '#3A3150', shade: '#2A2340', white: '#FFFFFF',
};

// The one corner radius, in design units.
const R = 24;

function svg(w, h, body, opts = {}) {
  const vb = opts.viewBox || `0 0 ${w} ${h}`;
  const pw = opts.pw || w;
  const ph = opts.ph || h;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${pw}" height="${ph}" viewBox="${vb}">` +
    `<defs>${opts.defs || ''}${COMMON_DEFS}</defs>${body}</svg>`;
}

// Drop shadows used across the UI: soft, ink-tinted, falling down.
function shadowFilter(id, dy, blur, opacity) {
  return `<filter id="${id}" x="-30%" y="-30%" width="160%" height="170%">` +
    `<feGaussianBlur in="SourceAlpha" stdDeviation="${blur}"/><feOffset dy="${dy}" result="o"/>` +
    `<feFlood flood-color="${C.shade}" flood-opacity="${opacity}"/><feComposite in2="o" operator="in"/>` +
    '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>';
}
const COMMON_DEFS = shadowFilter('ds', 6, 5, 0.28) + shadowFilter('dsS', 3, 2.5, 0.3) +
  '<filter id="blur8"><feGaussianBlur stdDeviation="8"/></filter>';

function lin(id, c1, c2, x2 = 0, y2 = 1) {
  return `<linearGradient id="${id}" x1="0" y1="0" x2="${x2}" y2="${y2}">` +
    `<stop offset="0" stop-color="${c1}"/><stop offset="1" stop-color="${c2}"/></linearGradient>`;
}

function rad(id, c1, c2, o1 = 1, o2 = 1) {
  return `<radialGradient id="${id}" cx="0.5" cy="0.5" r="0.5">` +
    `<stop offset="0" stop-color="${c1}" stop-opacity="${o1}"/>` +
    `<stop offset="1" stop-color="${c2}" stop-opacity="${o2}"/></radialGradient>`;
}

function rr(x, y, w, h, r, attrs) {
  return `<rect x="${x}" y="${y}" width="${w}" height="${h}" rx="${r}" ry="${r}" ${attrs}/>`;
}

function circle(cx, cy, r, attrs) {
  return `<circle cx="${cx}" cy="${cy}" r="${r}" ${attrs}/>`;
}

// A five-pointed star path centred at (cx, cy).
function starPath(cx, cy, ro, ri, points = 5, rot = -90) {
  let d = '';
  for (let i = 0; i < points * 2; i++) {
    const r = i % 2 === 0 ? ro : ri;
    const a = ((rot + (i * 180) / points) * Math.PI) / 180;
    d += `${i === 0 ? 'M' : 'L'}${(cx + r * Math.cos(a)).toFixed(2)} ${(cy + r * Math.sin(a)).toFixed(2)}`;
  }
  return d + 'Z';
}

// A four-pointed sparkle.
function sparkle(cx, cy, r, fill) {
  const k = r * 0.22;
  return `<path d="M${cx} ${cy - r}Q${cx + k} ${cy - k} ${cx + r} ${cy}Q${cx + k} ${cy + k} ${cx} ${cy + r}` +
    `Q${cx - k} ${cy + k} ${cx - r} ${cy}Q${cx - k} ${cy - k} ${cx} ${cy - r}Z" fill="${fill}"/>`;
}

// Small deterministic random generator so every run draws the same picture.
function rng(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 4294967296;
  };
}

// Gloss band over the top part of a rounded shape.
function gloss(x, y, w, h, r, opacity = 0.35) {
  return rr(x + 6, y + 4, w - 12, h * 0.42, Math.max(r - 6, 4), `fill="#fff" opacity="${opacity}"`);
}

module.exports = { C, R, svg, lin, rad, rr, circle, starPath, sparkle, rng, gloss };
