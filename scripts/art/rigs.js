// Parts of the animated rigs: the two chest looks (gift box "hom_qua", piggy bank "heo"),
// the lucky board's bear and the lucky board cells. Clips in assets/Animations move these parts.
'use strict';
const { C, R, svg, lin, rad, rr, circle, starPath, sparkle } = require('./lib');

const ink = `stroke="${C.ink}" stroke-width="6" stroke-linejoin="round"`;

// Gift box body 320 x 240 and lid 360 x 200 (the bow sits on the lid).
function giftBase() {
  const defs = lin('gb', '#FF8E8E', C.redDark);
  return svg(320, 240, `<g filter="url(#ds)">` + rr(10, 6, 300, 220, R, `fill="url(#gb)" ${ink}`) +
    `<rect x="136" y="9" width="48" height="214" fill="${C.gold}"/>` +
    `<path d="M136 9V223M184 9V223" stroke="${C.goldDark}" stroke-width="4"/>` +
    rr(10, 6, 300, 220, R, `fill="none" ${ink}`) + rr(28, 20, 90, 20, 10, 'fill="#fff" opacity="0.3"') + '</g>', { defs });
}

function giftLid() {
  const defs = lin('gl', '#FFA3A3', C.red);
  return svg(360, 200, `<g filter="url(#ds)">` +
    `<path d="M180 112C140 40 80 30 86 80C90 110 150 112 180 112Z" fill="${C.gold}" ${ink}/>` +
    `<path d="M180 112C220 40 280 30 274 80C270 110 210 112 180 112Z" fill="${C.gold}" ${ink}/>` +
    rr(10, 108, 340, 80, R, `fill="url(#gl)" ${ink}`) +
    `<rect x="154" y="111" width="52" height="74" fill="${C.gold}"/>` +
    `<path d="M154 111V185M206 111V185" stroke="${C.goldDark}" stroke-width="4"/>` +
    rr(10, 108, 340, 80, R, `fill="none" ${ink}`) + circle(180, 110, 18, `fill="${C.goldLight}" ${ink}`) +
    rr(30, 118, 110, 16, 8, 'fill="#fff" opacity="0.35"') + '</g>', { defs });
}

// Piggy bank body 340 x 260 and its "lid": a big coin that pops out of the slot.
function pigBase() {
  const defs = lin('pb', C.pinkLight, C.pinkDark);
  return svg(340, 260, `<g filter="url(#ds)">` +
    rr(70, 200, 44, 50, 16, `fill="${C.pinkDark}" ${ink}`) + rr(220, 200, 44, 50, 16, `fill="${C.pinkDark}" ${ink}`) +
    `<path d="M96 52L84 6L136 34Z" fill="${C.pink}" ${ink}/>` +
    `<ellipse cx="170" cy="130" rx="150" ry="100" fill="url(#pb)" ${ink}/>` +
    `<ellipse cx="290" cy="140" rx="36" ry="30" fill="${C.pink}" ${ink}/>` +
    `<ellipse cx="282" cy="140" rx="6" ry="9" fill="${C.ink}"/><ellipse cx="300" cy="140" rx="6" ry="9" fill="${C.ink}"/>` +
    circle(236, 100, 11, `fill="${C.ink}"`) + circle(240, 96, 4, 'fill="#fff"') +
    `<path d="M28 120C4 110 10 90 26 98" fill="none" ${ink} stroke-linecap="round"/>` +
    rr(130, 36, 90, 14, 7, `fill="${C.ink}"`) +
    `<ellipse cx="120" cy="82" rx="50" ry="16" fill="#fff" opacity="0.35"/>` + '</g>', { defs });
}

function pigLid() {
  const defs = lin('pc', C.goldLight, C.goldDark, 0.4, 1);
  return svg(200, 200, `<g filter="url(#ds)">` + circle(100, 100, 80, `fill="url(#pc)" ${ink}`) +
    circle(100, 100, 58, `fill="none" stroke="${C.goldDark}" stroke-width="6"`) +
    `<path d="${starPath(100, 102, 34, 15)}" fill="${C.goldLight}" stroke="${C.goldDark}" stroke-width="4" stroke-linejoin="round"/>` +
    '</g>' + sparkle(56, 54, 14, '#fff'), { defs });
}

function rayGlow() {
  let raysPath = '';
  for (let i = 0; i < 16; i++) {
    const a0 = ((i * 22.5) * Math.PI) / 180;
    const a1 = ((i * 22.5 + 9) * Math.PI) / 180;
    raysPath += `M256 256L${256 + 256 * Math.cos(a0)} ${256 + 256 * Math.sin(a0)}L${256 + 256 * Math.cos(a1)} ${256 + 256 * Math.sin(a1)}Z`;
  }
  const defs = rad('rg', '#FFF6C0', '#FFD046', 1, 0) + `<mask id="fade"><circle cx="256" cy="256" r="256" fill="url(#rf)"/></mask>` +
    rad('rf', '#fff', '#fff', 1, 0);
  return svg(512, 512, `<path d="${raysPath}" fill="#FFE27A" opacity="0.7" mask="url(#fade)"/>` +
    circle(256, 256, 170, 'fill="url(#rg)"'), { defs });
}

// The bear: body 300 x 280, head 280 x 250, arms 100 x 170 (pivot at the shoulder, top centre),
// and two face frames (eyes open, eyes closed) laid over the head.
const fur = C.brownLight;
const furDark = C.brown;

function bearBody() {
  const defs = lin('bb', fur, furDark);
  return svg(300, 280, `<g filter="url(#ds)">` +
    `<ellipse cx="90" cy="246" rx="54" ry="28" fill="${furDark}" ${ink}/><ellipse cx="210" cy="246" rx="54" ry="28" fill="${furDark}" ${ink}/>` +
    `<ellipse cx="150" cy="140" rx="120" ry="118" fill="url(#bb)" ${ink}/>` +
    `<ellipse cx="150" cy="160" rx="72" ry="76" fill="${C.cream}" opacity="0.9"/>` +
    `<path d="M100 40Q150 70 200 40" fill="none" stroke="${C.teal}" stroke-width="22" stroke-linecap="round"/>` +
    `<path d="${starPath(150, 70, 20, 9)}" fill="${C.gold}" stroke="${C.ink}" stroke-width="4" stroke-linejoin="round"/>` +
    '</g>', { defs });
}

function bearHead() {
  const defs = lin('bh', '#EDB98A', furDark);
  return svg(280, 250, `<g filter="url(#ds)">` +
    circle(58, 62, 42, `fill="${furDark}" ${ink}`) + circle(222, 62, 42, `fill="${furDark}" ${ink}`) +
    circle(58, 62, 20, `fill="${C.pinkLight}"`) + circle(222, 62, 20, `fill="${C.pinkLight}"`) +
    `<ellipse cx="140" cy="136" rx="122" ry="104" fill="url(#bh)" ${ink}/>` +
    `<ellipse cx="140" cy="168" rx="52" ry="40" fill="${C.cream}"/>` +
    `<ellipse cx="140" cy="150" rx="18" ry="13" fill="${C.ink}"/>` +
    `<path d="M122 176Q140 192 158 176" fill="none" stroke="${C.ink}" stroke-width="6" stroke-linecap="round"/>` +
    `<ellipse cx="70" cy="160" rx="20" ry="12" fill="${C.pink}" opacity="0.6"/><ellipse cx="210" cy="160" rx="20" ry="12" fill="${C.pink}" opacity="0.6"/>` +
    '</g>', { defs });
}

function bearFace(closed) {
  const eye = (x) => closed ?
    `<path d="M${x - 14} 116Q${x} 128 ${x + 14} 116" fill="none" stroke="${C.ink}" stroke-width="7" stroke-linecap="round"/>` :
    circle(x, 114, 14, `fill="${C.ink}"`) + circle(x + 5, 108, 5, 'fill="#fff"');
  return svg(280, 250, eye(96) + eye(184));
}

function bearArm() {
  const defs = lin('ba', fur, furDark, 1, 0);
  return svg(100, 170, `<g filter="url(#dsS)">` + rr(22, 8, 56, 150, 28, `fill="url(#ba)" ${ink}`) +
    circle(50, 132, 20, `fill="${C.cream}" opacity="0.8"`) + '</g>', { defs });
}

function dice() {
  return svg(120, 120, `<g filter="url(#dsS)">` + rr(10, 10, 100, 100, R, `fill="#fff" ${ink}`) +
    [[35, 35], [85, 35], [60, 60], [35, 85], [85, 85]].map(([x, y]) => circle(x, y, 9, `fill="${C.red}"`)).join('') + '</g>');
}

// Lucky board prize cell backgrounds by quantity, the roller highlight and the claimed mark.
function cell(base, dark) {
  return svg(160, 160, rr(8, 12, 144, 140, R, `fill="${dark}" filter="url(#dsS)"`) +
    rr(8, 6, 144, 140, R, `fill="${base}" stroke="${dark}" stroke-width="4"`) +
    rr(18, 14, 124, 40, R - 8, 'fill="#fff" opacity="0.35"'));
}

function build(out) {
  out('Textures/Chest/hom_qua_base', 320, 240, giftBase());
  out('Textures/Chest/hom_qua_lid', 360, 200, giftLid());
  out('Textures/Chest/heo_base', 340, 260, pigBase());
  out('Textures/Chest/heo_lid', 200, 200, pigLid());
  out('Textures/Chest/glow', 512, 512, rayGlow());
  out('Textures/Chest/sparkle', 96, 96, svg(96, 96, sparkle(48, 48, 44, '#fff') + sparkle(48, 48, 22, C.goldLight)));
  out('Textures/LuckyBoard/character_body', 300, 280, bearBody());
  out('Textures/LuckyBoard/character_head', 280, 250, bearHead());
  out('Textures/LuckyBoard/character_eyes_open', 280, 250, bearFace(false));
  out('Textures/LuckyBoard/character_eyes_closed', 280, 250, bearFace(true));
  out('Textures/LuckyBoard/character_arm', 100, 170, bearArm());
  out('Textures/LuckyBoard/character_dice', 120, 120, dice());
  const cells = [[C.cream, C.creamSide], [C.tealLight, C.tealDark], [C.blueLight, C.blueDark],
    [C.purpleLight, C.purpleDark], [C.goldLight, C.goldDark]];
  cells.forEach(([b, d], i) => out(`Textures/LuckyBoard/cell_${i}`, 160, 160, cell(b, d)));
  out('Textures/LuckyBoard/cell_highlight', 176, 176, svg(176, 176,
    rr(6, 6, 164, 164, R + 4, `fill="none" stroke="${C.gold}" stroke-width="10"`) +
    rr(12, 12, 152, 152, R, 'fill="none" stroke="#fff" stroke-width="3"')));
  out('Textures/LuckyBoard/claimed', 96, 96, svg(96, 96, circle(48, 46, 38, `fill="${C.green}" stroke="#fff" stroke-width="5" filter="url(#dsS)"`) +
    '<path d="M30 48L43 61L67 35" fill="none" stroke="#fff" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>'));
}

module.exports = { build };
