// The 14 decorate maps: their names, palettes, and five items each, drawn at three
// upgrade levels (1 plain and muted, 2 in colour with detail, 3 finished with ornaments).
'use strict';

const INK = '#3b2a57';
const dull = '#b9ad9c';
const stroke = `stroke="${INK}" stroke-width="5" stroke-linejoin="round" stroke-linecap="round"`;

function sparkles(lv) {
  if (lv < 3) return '';
  const star = (x, y, r) =>
    `<path d="M${x} ${y - r} L${x + r * 0.3} ${y - r * 0.3} L${x + r} ${y} L${x + r * 0.3} ${y + r * 0.3} L${x} ${y + r} L${x - r * 0.3} ${y + r * 0.3} L${x - r} ${y} L${x - r * 0.3} ${y - r * 0.3}Z" fill="#ffe066"/>`;
  return star(30, 40, 14) + star(172, 30, 11) + star(168, 120, 9);
}
const col = (lv, c) => (lv === 1 ? dull : c);
const shadow = `<ellipse cx="100" cy="188" rx="70" ry="10" fill="#000" opacity="0.15"/>`;

const kinds = {
  tree: (lv, c) => shadow +
    `<rect x="88" y="110" width="24" height="78" rx="6" fill="#9a6a44" ${stroke}/>` +
    `<circle cx="100" cy="${lv === 1 ? 95 : 80}" r="${lv === 1 ? 42 : 62}" fill="${col(lv, c.leaf)}" ${stroke}/>` +
    (lv >= 2 ? `<circle cx="70" cy="95" r="28" fill="${c.leaf}" ${stroke}/><circle cx="132" cy="92" r="26" fill="${c.leaf}" ${stroke}/>` : '') +
    (lv >= 3 ? [[80, 62], [118, 70], [98, 100], [140, 90], [64, 96]].map(([x, y]) => `<circle cx="${x}" cy="${y}" r="8" fill="${c.accent}" ${stroke}/>`).join('') : ''),
  flower: (lv, c) => shadow +
    `<path d="M70 150 h60 l-8 38 h-44z" fill="${col(lv, c.pot)}" ${stroke}/>` +
    `<path d="M100 150 V${lv === 1 ? 110 : 80}" ${stroke} fill="none"/>` +
    (lv === 1 ? `<ellipse cx="100" cy="108" rx="12" ry="18" fill="#9bbf7a" ${stroke}/>` :
      [0, 72, 144, 216, 288].map((a) => `<ellipse cx="${100 + 22 * Math.cos(a * Math.PI / 180)}" cy="${70 + 22 * Math.sin(a * Math.PI / 180)}" rx="16" ry="16" fill="${c.accent}" ${stroke}/>`).join('') +
      `<circle cx="100" cy="70" r="13" fill="#ffd23f" ${stroke}/>`) +
    (lv >= 3 ? `<path d="M100 130 q-30 -6 -36 -26 q24 0 36 20z" fill="${c.leaf}" ${stroke}/><path d="M100 120 q30 -6 36 -26 q-24 0 -36 20z" fill="${c.leaf}" ${stroke}/>` : ''),
  house: (lv, c) => shadow +
    `<rect x="40" y="92" width="120" height="94" fill="${col(lv, c.wall)}" ${stroke}/>` +
    `<path d="M28 98 L100 34 L172 98z" fill="${col(lv, c.roof)}" ${stroke}/>` +
    `<rect x="88" y="130" width="26" height="56" rx="4" fill="${lv === 1 ? '#8d8173' : '#9a6a44'}" ${stroke}/>` +
    (lv >= 2 ? `<rect x="52" y="110" width="26" height="24" fill="#bfe6ff" ${stroke}/><rect x="124" y="110" width="26" height="24" fill="#bfe6ff" ${stroke}/>` : '') +
    (lv >= 3 ? `<rect x="130" y="42" width="16" height="34" fill="${c.roof}" ${stroke}/><path d="M44 186 q12 -16 24 0 M132 186 q12 -16 24 0" fill="${c.leaf}" ${stroke}/>` : ''),
  lamp: (lv, c) => shadow +
    `<rect x="94" y="70" width="12" height="116" fill="${lv === 1 ? '#8d8173' : '#5b4a6e'}" ${stroke}/>` +
    `<path d="M70 76 L100 30 L130 76z" fill="${col(lv, c.accent)}" ${stroke}/>` +
    (lv >= 2 ? `<circle cx="100" cy="88" r="12" fill="#ffe9a8" ${stroke}/>` : '') +
    (lv >= 3 ? `<circle cx="100" cy="88" r="40" fill="#fff2b0" opacity="0.45"/><path d="M80 186 h40" ${stroke}/>` : ''),
  table: (lv, c) => shadow +
    `<rect x="36" y="96" width="128" height="20" rx="6" fill="${col(lv, c.wood)}" ${stroke}/>` +
    `<path d="M52 116 V184 M148 116 V184" ${stroke}/>` +
    (lv >= 2 ? `<path d="M36 100 h128 l-10 30 h-108z" fill="${c.accent}" ${stroke}/>` : '') +
    (lv >= 3 ? `<rect x="84" y="58" width="30" height="38" rx="6" fill="#ffffff" ${stroke}/><circle cx="99" cy="52" r="12" fill="${c.leaf}" ${stroke}/>` : ''),
  umbrella: (lv, c) => shadow +
    `<path d="M100 60 V186" ${stroke}/>` +
    `<path d="M30 80 Q100 ${lv === 1 ? 40 : 10} 170 80 Z" fill="${col(lv, c.accent)}" ${stroke}/>` +
    (lv >= 2 ? `<path d="M65 72 Q100 20 100 70 M135 72 Q100 20 100 70" fill="#ffffff" opacity="0.7" ${stroke}/>` : '') +
    (lv >= 3 ? `<rect x="50" y="160" width="100" height="20" rx="8" fill="${c.wall}" ${stroke}/>` : ''),
  boat: (lv, c) => `<path d="M10 170 q45 -14 90 0 q45 14 90 0 v22 h-180z" fill="#7fc8f8" opacity="0.7"/>` +
    `<path d="M34 138 h132 l-22 36 h-88z" fill="${col(lv, c.wood)}" ${stroke}/>` +
    `<path d="M100 138 V${lv === 1 ? 90 : 40}" ${stroke}/>` +
    (lv >= 2 ? `<path d="M104 46 L150 124 H104z" fill="#ffffff" ${stroke}/>` : '') +
    (lv >= 3 ? `<path d="M96 50 L60 120 H96z" fill="${c.accent}" ${stroke}/><path d="M100 40 l22 8 l-22 8z" fill="${c.roof}" ${stroke}/>` : ''),
  fountain: (lv, c) => shadow +
    `<ellipse cx="100" cy="166" rx="72" ry="22" fill="${col(lv, c.stone)}" ${stroke}/>` +
    `<rect x="88" y="96" width="24" height="66" fill="${col(lv, c.stone)}" ${stroke}/>` +
    (lv >= 2 ? `<ellipse cx="100" cy="160" rx="56" ry="12" fill="#7fc8f8"/><ellipse cx="100" cy="96" rx="40" ry="12" fill="${c.stone}" ${stroke}/>` : '') +
    (lv >= 3 ? `<path d="M100 90 q-30 -50 -50 30 M100 90 q30 -50 50 30" fill="none" stroke="#7fc8f8" stroke-width="7"/><circle cx="100" cy="54" r="10" fill="#7fc8f8"/>` : ''),
  chair: (lv, c) => shadow +
    `<rect x="58" y="40" width="84" height="80" rx="14" fill="${col(lv, c.accent)}" ${stroke}/>` +
    `<rect x="50" y="112" width="100" height="30" rx="10" fill="${col(lv, c.accent)}" ${stroke}/>` +
    `<path d="M60 142 V186 M140 142 V186" ${stroke}/>` +
    (lv >= 2 ? `<rect x="70" y="54" width="60" height="50" rx="10" fill="${c.wall}" ${stroke}/>` : '') +
    (lv >= 3 ? `<circle cx="84" cy="80" r="14" fill="${c.roof}" ${stroke}/><rect x="104" y="72" width="26" height="26" rx="6" fill="${c.leaf}" ${stroke}/>` : ''),
  tent: (lv, c) => shadow +
    `<path d="M24 186 L100 ${lv === 1 ? 90 : 50} L176 186z" fill="${col(lv, c.accent)}" ${stroke}/>` +
    `<path d="M100 ${lv === 1 ? 90 : 50} L82 186 H118z" fill="${lv === 1 ? '#8d8173' : INK}" opacity="0.6"/>` +
    (lv >= 2 ? `<path d="M100 50 V28 l24 8 l-24 8" fill="${c.roof}" ${stroke}/>` : '') +
    (lv >= 3 ? `<path d="M30 150 Q100 110 170 150" fill="none" stroke="#ffe066" stroke-width="5" stroke-dasharray="2 14"/>` : ''),
  snowman: (lv, c) => shadow +
    `<circle cx="100" cy="146" r="40" fill="#ffffff" ${stroke}/><circle cx="100" cy="${lv === 1 ? 96 : 84}" r="${lv === 1 ? 22 : 30}" fill="#ffffff" ${stroke}/>` +
    (lv >= 2 ? `<path d="M100 88 l26 6 l-26 4z" fill="#ff8c42" ${stroke}/><circle cx="90" cy="78" r="4" fill="${INK}"/><circle cx="110" cy="78" r="4" fill="${INK}"/>` : '') +
    (lv >= 3 ? `<rect x="76" y="36" width="48" height="26" fill="${c.accent}" ${stroke}/><rect x="66" y="58" width="68" height="8" fill="${c.accent}" ${stroke}/><path d="M70 112 h60" stroke="${c.roof}" stroke-width="12"/>` : ''),
  cake: (lv, c) => shadow +
    `<rect x="40" y="120" width="120" height="62" rx="10" fill="${col(lv, c.wall)}" ${stroke}/>` +
    (lv >= 2 ? `<rect x="56" y="74" width="88" height="48" rx="10" fill="${c.accent}" ${stroke}/><path d="M40 132 q15 16 30 0 q15 16 30 0 q15 16 30 0 q15 16 30 0" fill="none" stroke="#ffffff" stroke-width="8"/>` : '') +
    (lv >= 3 ? `<path d="M100 74 V48" ${stroke}/><path d="M100 46 q-8 -12 0 -22 q8 10 0 22z" fill="#ffb703" ${stroke}/><circle cx="70" cy="70" r="9" fill="${c.roof}" ${stroke}/><circle cx="130" cy="70" r="9" fill="${c.roof}" ${stroke}/>` : ''),
};

function item(it, lv, map) {
  return kinds[it.kind](lv, map.c) + sparkles(lv);
}

function backdrop(map) {
  const c = map.c;
  const ground = map.indoor
    ? `<rect x="0" y="0" width="640" height="640" rx="48" fill="${c.sky}"/><rect x="0" y="380" width="640" height="260" fill="${c.ground}"/>` +
      `<path d="M0 380 H640" stroke="${INK}" stroke-width="6" opacity="0.3"/>` +
      `<rect x="230" y="60" width="180" height="150" rx="16" fill="#bfe6ff" ${stroke}/><path d="M320 60 V210 M230 135 H410" ${stroke}/>`
    : `<rect x="0" y="0" width="640" height="640" rx="48" fill="${c.sky}"/><circle cx="520" cy="110" r="52" fill="#fff3b0"/>` +
      `<ellipse cx="320" cy="520" rx="340" ry="230" fill="${c.ground}" ${stroke}/>` +
      `<ellipse cx="140" cy="150" rx="70" ry="26" fill="#ffffff" opacity="0.8"/><ellipse cx="400" cy="90" rx="54" ry="20" fill="#ffffff" opacity="0.7"/>`;
  return ground + `<rect x="3" y="3" width="634" height="634" rx="46" fill="none" stroke="${INK}" stroke-width="6"/>`;
}

function finished(map) {
  return backdrop(map) + map.items.map((it) => {
    const s = it.size / 200;
    return `<g transform="translate(${it.x - it.size / 2} ${it.y - it.size / 2}) scale(${s})">${item(it, 3, map)}</g>`;
  }).join('');
}

function tabIcons() {
  return {
    tab_decorate: `<path d="M20 62 L64 24 L108 62 V108 H20z" fill="#ff9f5a" ${stroke}/><rect x="52" y="74" width="24" height="34" fill="#9a6a44" ${stroke}/><path d="M84 30 l20 -8 l-4 24" fill="#6cc04a" ${stroke}/>`,
    tab_home: `<circle cx="64" cy="64" r="46" fill="#6cc04a" ${stroke}/><path d="M52 40 L90 64 L52 88z" fill="#ffffff" ${stroke}/>`,
    tab_collection: `<rect x="20" y="28" width="52" height="60" rx="10" fill="#5aa9ff" ${stroke} transform="rotate(-10 46 58)"/><rect x="54" y="36" width="52" height="60" rx="10" fill="#ff6fa8" ${stroke} transform="rotate(8 80 66)"/><circle cx="80" cy="64" r="12" fill="#ffe066" ${stroke}/>`,
  };
}

function extras() {
  return [
    ['spot', 120, 40, `<ellipse cx="60" cy="20" rx="56" ry="16" fill="#ffffff" stroke="#ffffff" stroke-width="3" stroke-dasharray="8 8" opacity="0.8"/>`],
    ['burst', 200, 200, Array.from({ length: 12 }, (_, i) => `<path d="M100 100 L${100 + 96 * Math.cos(i * Math.PI / 6 - 0.1)} ${100 + 96 * Math.sin(i * Math.PI / 6 - 0.1)} L${100 + 96 * Math.cos(i * Math.PI / 6 + 0.1)} ${100 + 96 * Math.sin(i * Math.PI / 6 + 0.1)}z" fill="#fff3b0" opacity="0.8"/>`).join('') + `<circle cx="100" cy="100" r="40" fill="#ffffff" opacity="0.7"/>`],
    ['tabbar', 1080, 220, `<rect x="0" y="20" width="1080" height="200" fill="#ffffff"/><rect x="0" y="20" width="1080" height="10" fill="#e6dcf5"/>`],
    ['tab_active', 300, 180, `<rect x="10" y="10" width="280" height="160" rx="40" fill="#ffe9b8" stroke="#f2b640" stroke-width="6"/>`],
    ['play_hard', 160, 60, `<rect x="4" y="4" width="152" height="52" rx="26" fill="#e5484d" stroke="${INK}" stroke-width="5"/>`],
    ['play_superhard', 160, 60, `<rect x="4" y="4" width="152" height="52" rx="26" fill="#8e44ad" stroke="${INK}" stroke-width="5"/>`],
    ['lucky', 160, 160, `<rect x="24" y="24" width="112" height="112" rx="24" fill="#ffffff" ${stroke}/><circle cx="56" cy="56" r="10" fill="${INK}"/><circle cx="104" cy="104" r="10" fill="${INK}"/><circle cx="80" cy="80" r="10" fill="#e5484d"/><circle cx="104" cy="56" r="10" fill="${INK}"/><circle cx="56" cy="104" r="10" fill="${INK}"/>`],
    ['unlimited', 90, 60, `<text x="45" y="48" font-family="sans-serif" font-weight="bold" font-size="56" text-anchor="middle" fill="#ffffff" stroke="${INK}" stroke-width="4">∞</text>`],
  ];
}

const P = (sky, ground, leaf, accent, wall, roof, wood, pot, stone) => ({ sky, ground, leaf, accent, wall, roof, wood, pot, stone });
const L = (kind, x, y, size, clip) => ({ kind, x, y, size, clip });
const maps = [
  { name: 'Sunny Garden', c: P('#bfe9ff', '#9ad56b', '#5cb85c', '#ff6f91', '#fff1d6', '#e4572e', '#b07b4f', '#d9825b', '#c9c3b8'),
    items: [L('tree', 130, 330, 210, 'sway'), L('house', 420, 300, 230), L('flower', 250, 470, 130, 'sway'), L('fountain', 440, 500, 170, 'pulse'), L('lamp', 560, 420, 130, 'pulse')] },
  { name: 'Cosy Kitchen', indoor: true, c: P('#ffe8cc', '#d9a066', '#6cc04a', '#ff8c42', '#fff7e6', '#e5484d', '#a0673c', '#d9825b', '#c9c3b8'),
    items: [L('table', 320, 440, 230), L('cake', 330, 330, 130, 'pulse'), L('chair', 140, 450, 170), L('lamp', 520, 250, 150, 'pulse'), L('flower', 520, 480, 140, 'sway')] },
  { name: 'Beach Day', c: P('#9fdcff', '#ffe2a3', '#3fa34d', '#ff5d73', '#fff7e6', '#2e86de', '#c58b5a', '#d9825b', '#c9c3b8'),
    items: [L('umbrella', 180, 380, 210, 'sway'), L('boat', 470, 300, 210, 'bob'), L('tree', 560, 430, 160, 'sway'), L('table', 330, 500, 150), L('chair', 150, 520, 130)] },
  { name: 'Reading Room', indoor: true, c: P('#e4ddff', '#b58a64', '#6cc04a', '#6c63ff', '#fff7e6', '#ffb703', '#8b5a3c', '#d9825b', '#c9c3b8'),
    items: [L('chair', 170, 430, 200), L('lamp', 330, 380, 170, 'pulse'), L('table', 480, 470, 170), L('flower', 560, 330, 120, 'sway'), L('cake', 480, 400, 90, 'pulse')] },
  { name: 'Lakeside Camp', c: P('#c9ecff', '#8fcf6a', '#2f8f4e', '#ff9f1c', '#fff1d6', '#e4572e', '#a0673c', '#d9825b', '#b8b2a7'),
    items: [L('tent', 200, 360, 230), L('boat', 470, 300, 180, 'bob'), L('tree', 560, 430, 190, 'sway'), L('lamp', 360, 470, 120, 'pulse'), L('chair', 140, 520, 120)] },
  { name: 'Snowy Village', c: P('#d6e9ff', '#ffffff', '#2f8f6e', '#e5484d', '#fff1d6', '#7d5ba6', '#8b5a3c', '#d9825b', '#c9d6e3'),
    items: [L('snowman', 200, 430, 200, 'bob'), L('house', 420, 300, 230), L('tree', 110, 300, 170, 'sway'), L('lamp', 560, 440, 140, 'pulse'), L('fountain', 380, 510, 140)] },
  { name: 'Sweet Bakery', indoor: true, c: P('#ffe0ef', '#e8b48a', '#6cc04a', '#ff6fa8', '#fff7e6', '#ff9f1c', '#a0673c', '#d9825b', '#c9c3b8'),
    items: [L('cake', 200, 330, 170, 'pulse'), L('table', 230, 460, 200), L('cake', 460, 330, 140, 'pulse'), L('chair', 480, 470, 160), L('lamp', 330, 230, 130, 'pulse')] },
  { name: 'Harbour Town', c: P('#a8dcff', '#d9c7a3', '#3fa34d', '#2e86de', '#fff1d6', '#e4572e', '#8b5a3c', '#d9825b', '#b8b2a7'),
    items: [L('boat', 170, 320, 200, 'bob'), L('house', 450, 300, 210), L('lamp', 300, 430, 140, 'pulse'), L('umbrella', 470, 470, 160, 'sway'), L('boat', 170, 490, 140, 'bob')] },
  { name: 'Flower Park', c: P('#c6f0ff', '#a7dd7a', '#4caf50', '#c86bfa', '#fff1d6', '#e4572e', '#b07b4f', '#c77dff', '#d0c8bd'),
    items: [L('flower', 150, 380, 150, 'sway'), L('fountain', 330, 380, 200, 'pulse'), L('flower', 510, 380, 150, 'sway'), L('tree', 200, 510, 150, 'sway'), L('lamp', 470, 510, 130, 'pulse')] },
  { name: 'Forest Cabin', c: P('#cbeedd', '#7fbf5a', '#2f7a3e', '#ff8c42', '#e8c9a0', '#8b4a2b', '#8b5a3c', '#d9825b', '#b8b2a7'),
    items: [L('house', 330, 300, 230), L('tree', 120, 340, 200, 'sway'), L('tree', 540, 340, 180, 'sway'), L('tent', 220, 500, 140), L('lamp', 450, 500, 120, 'pulse')] },
  { name: 'Tea Terrace', c: P('#ffe7d1', '#c9e4a5', '#5cb85c', '#e76f51', '#fff7e6', '#2a9d8f', '#a0673c', '#e9c46a', '#c9c3b8'),
    items: [L('table', 320, 420, 220), L('umbrella', 320, 270, 200, 'sway'), L('chair', 150, 450, 150), L('chair', 490, 450, 150), L('flower', 560, 520, 110, 'sway')] },
  { name: 'Winter Lodge', indoor: true, c: P('#dbe7ff', '#a37b5a', '#2f8f6e', '#e5484d', '#fff7e6', '#3a86ff', '#8b5a3c', '#d9825b', '#c9c3b8'),
    items: [L('chair', 160, 440, 190), L('tree', 500, 370, 210, 'sway'), L('table', 330, 480, 150), L('lamp', 330, 300, 140, 'pulse'), L('snowman', 560, 520, 110, 'bob')] },
  { name: 'Island Resort', c: P('#8fe3ff', '#ffe2a3', '#2fa36b', '#ff5d8f', '#fff7e6', '#ff9f1c', '#c58b5a', '#d9825b', '#c9c3b8'),
    items: [L('tree', 140, 330, 200, 'sway'), L('umbrella', 360, 360, 190, 'sway'), L('boat', 520, 280, 170, 'bob'), L('chair', 330, 500, 140), L('fountain', 520, 480, 150, 'pulse')] },
  { name: 'Castle Gardens', c: P('#d1e8ff', '#98d07a', '#3f9b50', '#ffd166', '#efe6dc', '#7d5ba6', '#8b5a3c', '#d9825b', '#d0c8bd'),
    items: [L('house', 320, 260, 250), L('fountain', 320, 470, 190, 'pulse'), L('tree', 110, 420, 170, 'sway'), L('tree', 530, 420, 170, 'sway'), L('lamp', 190, 540, 110, 'pulse')] },
];

module.exports = { maps, item, backdrop, finished, tabIcons, extras };
