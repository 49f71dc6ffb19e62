// The tutorial's pointing hand: a friendly cartoon hand, index finger out, tilted so the
// fingertip sits near the top-left corner. Drawn upright, then turned as one piece.
// Design units, rendered 1:1 at 160 x 200. HAND_TIP is the fingertip in pixels from the
// top-left of the picture (the game pins that point on the target).
'use strict';
const { C, svg, lin, rr, circle } = require('./lib');

const W = 160;
const H = 200;
const TILT = -24; // degrees, counter-clockwise
const PIVOT = [98, 150];
const TIP_UPRIGHT = [64, 14];
// The turned hand, fitted into the picture with a margin for the outline and shadow.
const FIT = { x: 14, y: -12, s: 0.9 };

function turn([x, y]) {
  const a = (TILT * Math.PI) / 180;
  const dx = x - PIVOT[0];
  const dy = y - PIVOT[1];
  const tx = PIVOT[0] + dx * Math.cos(a) - dy * Math.sin(a);
  const ty = PIVOT[1] + dx * Math.sin(a) + dy * Math.cos(a);
  return [FIT.x + FIT.s * tx, FIT.y + FIT.s * ty];
}
const HAND_TIP = turn(TIP_UPRIGHT).map((v) => Math.round(v));

function hand() {
  const ink = `stroke="${C.ink}" stroke-width="10" stroke-linejoin="round"`;
  // The silhouette: index finger, curled fingers and palm, outlined once as a whole.
  const shapes = [
    rr(47, 14, 34, 104, 17, ''),
    rr(78, 86, 28, 44, 14, ''),
    rr(101, 92, 26, 42, 13, ''),
    rr(120, 100, 22, 38, 11, ''),
    rr(42, 96, 100, 78, 32, ''),
  ];
  const outline = shapes.map((s) => s.replace('/>', ` fill="${C.ink}" ${ink}/>`)).join('');
  const fill = shapes.map((s) => s.replace('/>', ' fill="url(#sk)"/>')).join('');
  const crease = `stroke="${C.skinDark}" stroke-width="4" stroke-linecap="round" fill="none"`;
  const defs = lin('sk', C.skinLight, C.skin, 0.3, 1) + lin('cf', C.tealLight, C.teal);
  const thumb =
    `<g transform="rotate(-28 56 128)">` +
    rr(20, 112, 66, 30, 15, `fill="url(#sk)" stroke="${C.ink}" stroke-width="5"`) +
    rr(26, 117, 20, 14, 7, `fill="#fff" opacity="0.35"`) +
    '</g>';
  const body =
    `<g transform="translate(${FIT.x} ${FIT.y}) scale(${FIT.s})"><g transform="rotate(${TILT} ${PIVOT[0]} ${PIVOT[1]})" filter="url(#dsS)">` +
    // sleeve cuff under the wrist
    rr(58, 160, 84, 36, 12, `fill="url(#cf)" stroke="${C.ink}" stroke-width="5"`) +
    rr(58, 160, 84, 10, 5, `fill="${C.tealDark}" opacity="0.35"`) +
    outline +
    fill +
    // nail and a soft shine down the finger
    rr(55, 22, 18, 18, 8, `fill="${C.skinLight}" stroke="${C.skinDark}" stroke-width="3"`) +
    rr(52, 46, 7, 40, 3.5, 'fill="#fff" opacity="0.4"') +
    // knuckle creases between the curled fingers and across the finger
    `<path d="M104 100 L104 120 M124 106 L124 124" ${crease}/>` +
    `<path d="M56 80 Q64 84 72 80" ${crease}/>` +
    thumb +
    // a little rosy blush on the back of the hand
    circle(112, 150, 9, `fill="${C.pink}" opacity="0.35"`) +
    '</g></g>';
  return svg(W, H, body, { defs });
}

function build(out) {
  out('Textures/UI/hand_pointer', W, H, hand());
  return {};
}

module.exports = { build, HAND_TIP };
