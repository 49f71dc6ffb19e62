// The tile face, its covered shadow, its pressed highlight and the four golden overlay stages.
// Drawn in board units (128 x 140: a 128 x 128 top face over a 12-unit raised edge), rendered at 2x.
'use strict';
const { C, R, svg, lin, rr, sparkle, rng } = require('./lib');

const W = 128;
const H = 140;
const TOP = 128;
const SCALE = 2;

function tileSvg(body, defs) {
  return svg(W, H, body, { defs, pw: W * SCALE, ph: H * SCALE });
}

// Whole silhouette (face plus raised edge).
const silhouette = (attrs) => rr(0, 0, W, H, R, attrs);

function face() {
  const defs = lin('top', '#FFFDF6', C.cream2) + lin('side', C.creamEdge, C.creamSide);
  const body =
    silhouette('fill="url(#side)"') +
    rr(0, 0, W, TOP + 2, R, `fill="${C.creamEdge}"`) +
    rr(0, 0, W, TOP, R, 'fill="url(#top)"') +
    rr(2.5, 2.5, W - 5, TOP - 5, R - 2.5, 'fill="none" stroke="#fff" stroke-width="3" opacity="0.85"') +
    rr(10, 6, W - 20, 22, 11, 'fill="#fff" opacity="0.35"') +
    silhouette(`fill="none" stroke="${C.creamSide}" stroke-width="1.5" opacity="0.7"`);
  return tileSvg(body, defs);
}

function shadow() {
  return tileSvg(silhouette(`fill="${C.shade}"`));
}

// The covered veil: a pale, cool wash that keeps the picture readable under it while
// the free tiles keep their full colour. A darker band on the raised edge sinks it a little.
function veil() {
  const defs = lin('veil', '#E4E9F2', '#C9D0DE');
  const body = silhouette('fill="url(#veil)"') + rr(0, TOP - 10, W, H - TOP + 10, R, 'fill="#A7AEC4"');
  return tileSvg(body, defs);
}

function select() {
  const body =
    rr(2, 2, W - 4, H - 4, R - 2, `fill="${C.goldLight}" fill-opacity="0.22" stroke="${C.gold}" stroke-width="4"`) +
    rr(5.5, 5.5, W - 11, H - 11, R - 5, 'fill="none" stroke="#fff" stroke-width="1.5" opacity="0.8"');
  return tileSvg(body);
}

// Golden overlay: a gold rim with corner gems and a light golden wash over the
// picture (which stays readable). Each stage bites more of the gold away.
function golden(stage) {
  const rand = rng(7331);
  const bites = [];
  for (let i = 0; i < 14; i++) {
    bites.push({ x: rand() * W, y: rand() * H, r: 10 + rand() * 14 });
  }
  const perStage = [0, 4, 8, 13][stage];
  let mask = `<rect width="${W}" height="${H}" fill="#fff"/>`;
  for (let i = 0; i < perStage; i++) {
    const b = bites[i];
    mask += `<circle cx="${b.x.toFixed(1)}" cy="${b.y.toFixed(1)}" r="${b.r.toFixed(1)}" fill="#000"/>`;
  }
  const defs =
    lin('g', C.goldLight, C.goldDark, 0.6, 1) +
    lin('gw', '#FFF6C8', '#FFC93A', 1, 1) +
    `<mask id="wear">${mask}</mask>` +
    `<mask id="rim"><rect width="${W}" height="${H}" rx="${R}" fill="#fff"/>` +
    `<rect x="9" y="9" width="${W - 18}" height="${TOP - 18}" rx="${R - 8}" fill="#000"/></mask>`;
  const sparkles = [
    [22, 20, 9], [106, 22, 7], [104, 106, 9], [24, 108, 6],
  ].slice(0, 4 - stage).map(([x, y, r]) => sparkle(x, y, r, '#fff')).join('');
  const body =
    `<g mask="url(#wear)">` +
    rr(0, 0, W, H, R, 'fill="url(#gw)" opacity="0.28"') +
    `<rect width="${W}" height="${H}" fill="url(#g)" mask="url(#rim)"/>` +
    rr(4.5, 4.5, W - 9, TOP - 9, R - 4, `fill="none" stroke="#FFF8D0" stroke-width="2" opacity="0.9"`) +
    rr(0.75, 0.75, W - 1.5, H - 1.5, R, `fill="none" stroke="${C.goldDark}" stroke-width="1.5"`) +
    '</g>' + sparkles;
  return tileSvg(body, defs);
}

function build(out) {
  const w = W * SCALE;
  const h = H * SCALE;
  out('Textures/Tile/face', w, h, face());
  out('Textures/Tile/shadow', w, h, shadow());
  out('Textures/Tile/select', w, h, select());
  out('Textures/Tile/veil', w, h, veil());
  for (let s = 0; s < 4; s++) out(`Textures/Golden/gold_${s}`, w, h, golden(s));
}

module.exports = { build };
