// Interface art: panels, buttons, badges, currency icons, booster icons and setting toggles.
// Sizes are design units (1080 x 1920 screen) and render 1:1.
'use strict';
const { C, R, svg, lin, rad, rr, circle, starPath, sparkle, gloss } = require('./lib');

const slices = {};

// Nine-slice panel: cream body, white inner rim, soft shadow.
function panel(w, h, top, bottom, border) {
  const defs = lin('p', top, bottom);
  const body =
    rr(8, 6, w - 16, h - 18, R, `fill="url(#p)" stroke="${border}" stroke-width="4" filter="url(#ds)"`) +
    rr(15, 13, w - 30, h - 32, R - 7, 'fill="none" stroke="#fff" stroke-width="3" opacity="0.7"');
  return svg(w, h, body, { defs });
}

// A push button: body, darker lip below, gloss on top. Pressed sinks onto its lip.
function button(w, h, base, light, dark, pressed) {
  const lip = pressed ? 4 : 12;
  const y = pressed ? 12 : 4;
  const bh = h - 24;
  const defs = lin('b', light, base);
  const body =
    rr(6, y + lip, w - 12, bh, R, `fill="${dark}" filter="url(#dsS)"`) +
    rr(6, y, w - 12, bh, R, `fill="url(#b)" stroke="${dark}" stroke-width="3"`) +
    gloss(6, y, w - 12, bh, R, 0.32);
  return svg(w, h, body, { defs });
}

function roundButton(s, base, light, dark, pressed) {
  const lip = pressed ? 3 : 9;
  const y = pressed ? 9 : 3;
  const r = (s - 20) / 2;
  const cx = s / 2;
  const defs = lin('b', light, base);
  const body =
    circle(cx, y + r + 4 + lip, r, `fill="${dark}" filter="url(#dsS)"`) +
    circle(cx, y + r + 4, r, `fill="url(#b)" stroke="${dark}" stroke-width="3"`) +
    `<ellipse cx="${cx}" cy="${y + r * 0.55 + 4}" rx="${r * 0.62}" ry="${r * 0.3}" fill="#fff" opacity="0.3"/>`;
  return svg(s, s, body, { defs });
}

const outline = `stroke="${C.ink}" stroke-width="5" stroke-linejoin="round" stroke-linecap="round"`;

function coin() {
  const defs = lin('c', C.goldLight, C.goldDark, 0.4, 1);
  return svg(128, 128,
    circle(64, 66, 54, `fill="${C.goldDark}" filter="url(#dsS)"`) +
    circle(64, 62, 54, `fill="url(#c)" stroke="${C.brownDark}" stroke-width="4"`) +
    circle(64, 62, 40, `fill="none" stroke="${C.goldDark}" stroke-width="5" opacity="0.8"`) +
    `<path d="${starPath(64, 63, 24, 11)}" fill="${C.goldLight}" stroke="${C.goldDark}" stroke-width="3" stroke-linejoin="round"/>` +
    sparkle(38, 34, 9, '#fff'), { defs });
}

const HEART = 'M64 112C22 84 10 62 10 42C10 24 24 12 40 12C51 12 59 18 64 27C69 18 77 12 88 12C104 12 118 24 118 42C118 62 106 84 64 112Z';

function heart() {
  const defs = lin('h', '#FF9C9C', C.redDark, 0.3, 1);
  return svg(128, 128,
    `<path d="${HEART}" fill="url(#h)" stroke="${C.ink}" stroke-width="4" stroke-linejoin="round" filter="url(#dsS)"/>` +
    '<ellipse cx="38" cy="36" rx="13" ry="8" fill="#fff" opacity="0.6" transform="rotate(-30 38 36)"/>', { defs });
}

function hammer() {
  const defs = lin('hh', C.blueLight, C.blueDark) + lin('hw', C.brownLight, C.brownDark, 1, 0);
  return svg(128, 128,
    `<g transform="rotate(-35 64 64)" filter="url(#dsS)">` +
    rr(56, 44, 16, 76, 8, `fill="url(#hw)" ${outline}`) +
    rr(22, 18, 84, 38, 14, `fill="url(#hh)" ${outline}`) +
    rr(30, 24, 50, 9, 4.5, 'fill="#fff" opacity="0.45"') + '</g>', { defs });
}

function goldenIcon() {
  const defs = lin('g', C.goldLight, C.goldDark, 0.5, 1);
  return svg(128, 128,
    rr(20, 20, 88, 96, 20, `fill="${C.goldDark}" filter="url(#dsS)"`) +
    rr(20, 16, 88, 88, 20, `fill="url(#g)" stroke="${C.brownDark}" stroke-width="4"`) +
    `<path d="${starPath(64, 60, 26, 12)}" fill="#FFF8D6" opacity="0.95"/>` +
    sparkle(98, 22, 12, '#fff') + sparkle(28, 98, 8, '#fff'), { defs });
}

function lock() {
  const defs = lin('l', C.goldLight, C.goldDark);
  return svg(96, 96,
    `<path d="M30 44V32a18 18 0 0 1 36 0v12" fill="none" stroke="${C.greyDark}" stroke-width="10" stroke-linecap="round"/>` +
    rr(18, 40, 60, 46, 14, `fill="url(#l)" stroke="${C.ink}" stroke-width="4" filter="url(#dsS)"`) +
    circle(48, 58, 6, `fill="${C.ink}"`) + rr(45, 60, 6, 14, 3, `fill="${C.ink}"`), { defs });
}

function adBadge() {
  const defs = lin('a', '#FF9A7A', C.redDark);
  return svg(96, 72,
    rr(6, 6, 84, 56, 18, `fill="url(#a)" stroke="#fff" stroke-width="4" filter="url(#dsS)"`) +
    '<path d="M38 20L64 34L38 48Z" fill="#fff" stroke="#fff" stroke-width="4" stroke-linejoin="round"/>', { defs });
}

function priceTag() {
  slices.price_tag = [30, 28, 30, 28];
  return svg(160, 64, rr(4, 4, 152, 52, 26, `fill="${C.cream}" stroke="${C.orangeDark}" stroke-width="4" filter="url(#dsS)"`));
}

function badge(fill, dark, glyph) {
  return svg(64, 64, circle(32, 31, 26, `fill="${fill}" stroke="#fff" stroke-width="4" filter="url(#dsS)"`) +
    circle(32, 31, 22, `fill="none" stroke="${dark}" stroke-width="2" opacity="0.5"`) + (glyph || ''));
}

// Booster glyphs, each on its own colour and with its own outline.
function boosterUndo() {
  return svg(128, 128, `<g filter="url(#dsS)">` +
    `<path d="M40 50H80a26 26 0 0 1 0 52H52" fill="none" stroke="${C.ink}" stroke-width="24" stroke-linecap="round"/>` +
    `<path d="M40 50H80a26 26 0 0 1 0 52H52" fill="none" stroke="${C.orange}" stroke-width="14" stroke-linecap="round"/>` +
    `<path d="M14 50L46 24V76Z" fill="${C.orange}" ${outline}/></g>`);
}

function boosterShuffle() {
  const a = (d, col) => `<path d="${d}" fill="none" stroke="${C.ink}" stroke-width="22" stroke-linecap="round"/>` +
    `<path d="${d}" fill="none" stroke="${col}" stroke-width="12" stroke-linecap="round"/>`;
  return svg(128, 128, `<g filter="url(#dsS)">` +
    a('M16 36H40C64 36 64 92 88 92H96', C.purple) + `<path d="M92 74L118 92L92 110Z" fill="${C.purple}" ${outline}/>` +
    a('M16 92H40C64 92 64 36 88 36H96', C.blue) + `<path d="M92 18L118 36L92 54Z" fill="${C.blue}" ${outline}/></g>`);
}

function miniTile(x, y, s, rot, col) {
  return `<g transform="rotate(${rot} ${x + s / 2} ${y + s / 2})">` +
    rr(x, y + 5, s, s, 10, `fill="${C.creamSide}" stroke="${C.ink}" stroke-width="4"`) +
    rr(x, y, s, s, 10, `fill="${C.cream}" stroke="${C.ink}" stroke-width="4"`) +
    circle(x + s / 2, y + s / 2, s * 0.2, `fill="${col}"`) + '</g>';
}

function boosterPop() {
  return svg(128, 128, `<g filter="url(#dsS)">` +
    miniTile(8, 62, 38, -12, C.red) + miniTile(45, 56, 38, 0, C.teal) + miniTile(82, 62, 38, 12, C.blue) +
    `<path d="M64 6L90 34H74V50H54V34H38Z" fill="${C.green}" ${outline}/></g>`);
}

function boosterExtraSlot() {
  return svg(128, 128, `<g filter="url(#dsS)">` +
    rr(14, 30, 76, 80, 18, `fill="${C.tealLight}" stroke="${C.ink}" stroke-width="5" stroke-dasharray="12 8"`) +
    circle(92, 36, 26, `fill="${C.green}" ${outline}`) +
    `<path d="M92 24V48M80 36H104" stroke="#fff" stroke-width="8" stroke-linecap="round"/></g>`);
}

function boosterAutoSelect() {
  return svg(128, 128, `<g filter="url(#dsS)">` +
    `<g transform="rotate(40 64 64)">` + rr(56, 38, 16, 86, 8, `fill="${C.purple}" ${outline}`) +
    rr(56, 38, 16, 18, 6, 'fill="#fff"') + '</g>' +
    `<path d="${starPath(44, 40, 30, 13)}" fill="${C.gold}" ${outline}/>` +
    sparkle(100, 20, 12, C.gold) + sparkle(108, 60, 8, C.tealLight) + sparkle(14, 86, 9, C.pinkLight) + '</g>');
}

function closeIcon() {
  return svg(96, 96, circle(48, 46, 38, `fill="${C.red}" stroke="#fff" stroke-width="5" filter="url(#dsS)"`) +
    '<path d="M34 32L62 60M62 32L34 60" stroke="#fff" stroke-width="10" stroke-linecap="round"/>');
}

function gearPath(cx, cy, ro, ri, teeth) {
  let d = '';
  for (let i = 0; i < teeth * 4; i++) {
    const r = (i % 4 < 2) ? ro : ri;
    const a = ((i - 0.5) * Math.PI * 2) / (teeth * 4);
    d += `${i === 0 ? 'M' : 'L'}${(cx + r * Math.cos(a)).toFixed(2)} ${(cy + r * Math.sin(a)).toFixed(2)}`;
  }
  return d + 'Z';
}

function settings() {
  return svg(96, 96, `<path d="${gearPath(48, 48, 40, 30, 8)}" fill="#fff" ${outline} filter="url(#dsS)"/>` +
    circle(48, 48, 12, `fill="${C.teal}" stroke="${C.ink}" stroke-width="5"`));
}

const SLASH = `<path d="M16 16L80 80" stroke="${C.ink}" stroke-width="14" stroke-linecap="round"/>` +
  `<path d="M16 16L80 80" stroke="${C.red}" stroke-width="7" stroke-linecap="round"/>`;

function toggleIcon(glyph, on) {
  return svg(96, 96, `<g filter="url(#dsS)" opacity="${on ? 1 : 0.75}">${glyph}</g>` + (on ? '' : SLASH));
}

const SPEAKER = `<path d="M14 38H30L52 18V78L30 58H14Z" fill="#fff" ${outline}/>` +
  `<path d="M64 34a18 18 0 0 1 0 28M72 24a32 32 0 0 1 0 48" fill="none" stroke="#fff" stroke-width="7" stroke-linecap="round"/>`;
const NOTE = `<path d="M38 70V20L78 12V60" fill="none" stroke="${C.ink}" stroke-width="12" stroke-linejoin="round"/>` +
  `<path d="M38 70V20L78 12V60" fill="none" stroke="#fff" stroke-width="5" stroke-linejoin="round"/>` +
  `<ellipse cx="28" cy="72" rx="13" ry="10" fill="#fff" ${outline}/><ellipse cx="68" cy="62" rx="13" ry="10" fill="#fff" ${outline}/>`;
const PHONE = rr(32, 14, 32, 68, 9, `fill="#fff" ${outline}`) + rr(40, 24, 16, 40, 3, `fill="${C.tealLight}"`) +
  `<path d="M20 30L12 40L20 50L12 60M76 30L84 40L76 50L84 60" fill="none" stroke="#fff" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>`;

function home() {
  return svg(96, 96, `<g filter="url(#dsS)"><path d="M12 46L48 14L84 46" fill="none" stroke="${C.ink}" stroke-width="12" stroke-linecap="round" stroke-linejoin="round"/>` +
    `<path d="M22 42V80H74V42L48 20Z" fill="#fff" ${outline}/>` + rr(40, 56, 16, 24, 4, `fill="${C.orange}"`) +
    `<path d="M12 46L48 14L84 46" fill="none" stroke="${C.red}" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/></g>`);
}

function star(fill, dark) {
  return svg(128, 128, `<path d="${starPath(64, 66, 56, 26)}" fill="${fill}" stroke="${dark}" stroke-width="5" stroke-linejoin="round" filter="url(#dsS)"/>` +
    `<path d="${starPath(64, 66, 36, 17)}" fill="#fff" opacity="0.25"/>`);
}

function check() {
  return svg(96, 96, circle(48, 46, 38, `fill="${C.green}" stroke="#fff" stroke-width="5" filter="url(#dsS)"`) +
    '<path d="M30 48L43 61L67 35" fill="none" stroke="#fff" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>');
}

function bar(fill, dark, light, name) {
  slices[name] = [20, 20, 20, 20];
  const defs = lin('f', light, fill);
  return svg(200, 44, rr(2, 2, 196, 40, 20, `fill="url(#f)" stroke="${dark}" stroke-width="3"`) +
    rr(12, 7, 176, 10, 5, 'fill="#fff" opacity="0.35"'), { defs });
}

function holderBoard(top, bottom, border) {
  slices.holder_board = [60, 60, 60, 60];
  const defs = lin('hb', top, bottom);
  return svg(1100, 200,
    rr(8, 6, 1084, 180, R + 8, `fill="url(#hb)" stroke="${border}" stroke-width="5" filter="url(#ds)"`) +
    rr(22, 20, 1056, 150, R, `fill="${C.shade}" opacity="0.16"`) +
    rr(22, 20, 1056, 150, R, 'fill="none" stroke="#fff" stroke-width="3" opacity="0.45"'), { defs });
}

// One slot's well inside the holder: a sunken rounded outline a tile sits in.
function holderSlot() {
  return svg(128, 140,
    rr(7, 9, 114, 122, R - 4, `fill="${C.shade}" opacity="0.18"`) +
    rr(7, 9, 114, 122, R - 4, 'fill="none" stroke="#fff" stroke-width="3" stroke-dasharray="10 8" opacity="0.55"'));
}

// The holder's warning when one slot is left: the frame again in coral, laid over it and
// pulsing, with a bright inner rim.
function holderWarn() {
  slices.holder_warn = [60, 60, 60, 60];
  const defs = lin('hw', C.red, C.redDark);
  return svg(1100, 200,
    rr(8, 6, 1084, 180, R + 8, `fill="url(#hw)" stroke="${C.redDark}" stroke-width="5"`) +
    rr(22, 20, 1056, 150, R, `fill="${C.shade}" opacity="0.16"`) +
    rr(22, 20, 1056, 150, R, `fill="none" stroke="${C.goldLight}" stroke-width="5" opacity="0.9"`), { defs });
}

function boosterFrame(base, light, dark) {
  const defs = lin('bf', light, base);
  return svg(160, 160,
    rr(10, 16, 140, 136, R + 4, `fill="${dark}" filter="url(#dsS)"`) +
    rr(10, 6, 140, 136, R + 4, `fill="url(#bf)" stroke="${dark}" stroke-width="4"`) +
    rr(22, 16, 116, 116, R - 4, `fill="#fff" opacity="0.22"`), { defs });
}

function boxInfo(fill, border, name) {
  slices[name] = [36, 30, 36, 30];
  return svg(260, 84, rr(6, 6, 248, 66, 33, `fill="${fill}" stroke="${border}" stroke-width="4" filter="url(#dsS)"`) +
    rr(16, 12, 228, 18, 9, 'fill="#fff" opacity="0.25"'));
}

function build(out) {
  const u = (n, w, h, s) => out(`Textures/UI/${n}`, w, h, s);
  u('panel', 240, 240, panel(240, 240, C.cream, C.cream2, C.creamSide));
  slices.panel = [64, 64, 64, 72];
  u('panel_inner', 160, 160, svg(160, 160, rr(4, 4, 152, 152, R, `fill="${C.creamEdge}" opacity="0.55"`) +
    rr(4, 4, 152, 152, R, `fill="none" stroke="${C.creamSide}" stroke-width="3" opacity="0.6"`)));
  slices.panel_inner = [40, 40, 40, 40];
  u('panel_header', 480, 120, button(480, 120, C.teal, C.tealLight, C.tealDark, false));
  slices.panel_header = [48, 40, 48, 56];
  const colours = {
    green: [C.green, C.greenLight, C.greenDark], blue: [C.blue, C.blueLight, C.blueDark],
    orange: [C.orange, C.orangeLight, C.orangeDark], red: [C.red, C.redLight, C.redDark],
    purple: [C.purple, C.purpleLight, C.purpleDark], teal: [C.teal, C.tealLight, C.tealDark],
  };
  for (const [name, [b, l, d]] of Object.entries(colours)) {
    u(`button_${name}`, 320, 128, button(320, 128, b, l, d, false));
    u(`button_${name}_pressed`, 320, 128, button(320, 128, b, l, d, true));
    slices[`button_${name}`] = [48, 40, 48, 56];
    slices[`button_${name}_pressed`] = [48, 40, 48, 56];
  }
  u('button_grey', 320, 128, button(320, 128, C.grey, '#DCD9E6', C.greyDark, false));
  slices.button_grey = [48, 40, 48, 56];
  u('btn_round', 128, 128, roundButton(128, C.teal, C.tealLight, C.tealDark, false));
  u('btn_round_pressed', 128, 128, roundButton(128, C.teal, C.tealLight, C.tealDark, true));
  u('btn_round_orange', 128, 128, roundButton(128, C.orange, C.orangeLight, C.orangeDark, false));
  u('holder_board', 1100, 200, holderBoard(C.teal, C.tealDark, C.tealDark));
  u('holder_board_new', 1100, 200, holderBoard(C.blue, C.blueDark, C.blueDark));
  slices.holder_board_new = [60, 60, 60, 60];
  u('holder_slot', 128, 140, holderSlot());
  u('holder_warn', 1100, 200, holderWarn());
  u('box_info', 260, 84, boxInfo('#FFFFFF', C.teal, 'box_info'));
  u('box_info_new', 260, 84, boxInfo(C.cream, C.blue, 'box_info_new'));
  u('booster_frame', 160, 160, boosterFrame(C.cream, '#FFFFFF', C.creamSide));
  u('booster_frame_hard', 160, 160, boosterFrame(C.orangeLight, C.cream, C.orangeDark));
  u('booster_frame_superhard', 160, 160, boosterFrame(C.purpleLight, C.cream, C.purpleDark));
  u('booster_frame_locked', 160, 160, boosterFrame('#D9D6E2', '#EEEDF3', C.greyDark));
  u('coin', 128, 128, coin());
  u('heart', 128, 128, heart());
  u('hammer', 128, 128, hammer());
  u('golden', 128, 128, goldenIcon());
  u('lock', 96, 96, lock());
  u('ad_badge', 96, 72, adBadge());
  u('price_tag', 160, 64, priceTag());
  u('stock_badge', 64, 64, badge(C.red, C.redDark));
  u('plus_badge', 64, 64, badge(C.green, C.greenDark,
    '<path d="M32 19V43M20 31H44" stroke="#fff" stroke-width="7" stroke-linecap="round"/>'));
  u('booster_undo', 128, 128, boosterUndo());
  u('booster_shuffle', 128, 128, boosterShuffle());
  u('booster_pop', 128, 128, boosterPop());
  u('booster_extraslot', 128, 128, boosterExtraSlot());
  u('booster_autoselect', 128, 128, boosterAutoSelect());
  u('close', 96, 96, closeIcon());
  u('settings', 96, 96, settings());
  u('home', 96, 96, home());
  u('check', 96, 96, check());
  u('star', 128, 128, star(C.gold, C.goldDark));
  u('star_empty', 128, 128, star('#E6E1D6', C.greyDark));
  u('sound_on', 96, 96, toggleIcon(SPEAKER, true));
  u('sound_off', 96, 96, toggleIcon(SPEAKER, false));
  u('music_on', 96, 96, toggleIcon(NOTE, true));
  u('music_off', 96, 96, toggleIcon(NOTE, false));
  u('vibration_on', 96, 96, toggleIcon(PHONE, true));
  u('vibration_off', 96, 96, toggleIcon(PHONE, false));
  u('bar_bg', 200, 44, bar('#E9DCC4', C.creamSide, '#D9C7A6', 'bar_bg'));
  u('bar_fill', 200, 44, bar(C.green, C.greenDark, C.greenLight, 'bar_fill'));
  u('bar_fill_gold', 200, 44, bar(C.gold, C.goldDark, C.goldLight, 'bar_fill_gold'));
  u('dim', 8, 8, svg(8, 8, `<rect width="8" height="8" fill="${C.shade}"/>`));
  u('glow', 256, 256, svg(256, 256, circle(128, 128, 128, 'fill="url(#gl)"'),
    { defs: rad('gl', '#FFF6C0', '#FFD046', 0.9, 0) }));
  return slices;
}

module.exports = { build, HEART };
