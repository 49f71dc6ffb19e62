#!/usr/bin/env node
// Draws the decorate-home maps: per map a backdrop, five items at three upgrade levels
// and the finished map's picture, as SVG rendered with rsvg-convert; also the home tab
// icons. With --data it writes the maps' records and scene prefabs instead.
//   node gen.js <generated assets root>        (pictures under DecorateHome/Art, Textures/Home)
//   node gen.js --data <assets root>           (DecorateHome/*.json)
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const M = require('./maps');

function svg(w, h, body) {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">${body}</svg>`;
}

function renderAll(root) {
  const work = fs.mkdtempSync(path.join(require('os').tmpdir(), 'tessly-decorate-'));
  const jobs = [];
  const put = (name, w, h, body) => {
    const file = path.join(work, name.replace(/\//g, '_') + '.svg');
    fs.writeFileSync(file, svg(w, h, body));
    jobs.push([file, path.join(root, name + '.png'), w, h]);
  };
  M.maps.forEach((map, i) => {
    const n = i + 1;
    put(`DecorateHome/Art/map_${n}_bg`, 640, 640, M.backdrop(map));
    map.items.forEach((item, k) => {
      for (let lv = 1; lv <= 3; lv++) put(`DecorateHome/Art/map_${n}_item_${k + 1}_${lv}`, 200, 200, M.item(item, lv, map));
    });
    put(`DecorateHome/Art/map_${n}_done`, 320, 320, `<g transform="scale(0.5)">${M.finished(map)}</g>`);
  });
  for (const [name, body] of Object.entries(M.tabIcons())) put(`Textures/Home/${name}`, 128, 128, body);
  for (const [name, w, h, body] of M.extras()) put(`Textures/Home/${name}`, w, h, body);
  for (const [, out] of jobs) fs.mkdirSync(path.dirname(out), { recursive: true });
  for (const [file, out, w, h] of jobs) execFileSync('rsvg-convert', ['-w', String(w), '-h', String(h), file, '-o', out]);
  fs.rmSync(work, { recursive: true, force: true });
  console.log(`assets: drew ${jobs.length} decorate pictures`);
}

function writeData(root) {
  const dir = path.join(root, 'DecorateHome');
  fs.mkdirSync(path.join(dir, 'Maps'), { recursive: true });
  const db = { Data: M.maps.map((m, i) => ({ ID: i + 1, Name: m.name, IconMapActive: `DecorateHome/Art/map_${i + 1}_done` })) };
  fs.writeFileSync(path.join(dir, 'DecorateDatabase.json'), JSON.stringify(db, null, 1) + '\n');
  M.maps.forEach((map, i) => {
    const n = i + 1;
    const base = 1 + Math.floor(i / 2);  // prices rise across maps
    const data = {
      Level: n,
      PrefabPath: `DecorateHome/Maps/Map_${n}`,
      ListItemData: map.items.map((item, k) => ({
        ID: n * 100 + k + 1,
        ListLevelData: [1, 2, 3].map((lv) => ({
          AnimationName: lv === 1 ? 'idle' : item.clip || 'pulse',
          Icon: `DecorateHome/Art/map_${n}_item_${k + 1}_${lv}`,
          StaticImage: `DecorateHome/Art/map_${n}_item_${k + 1}_${lv}`,
          Price: base + lv - 1,
        })),
      })),
    };
    fs.writeFileSync(path.join(dir, `Decorate_Map_${n}.json`), JSON.stringify(data, null, 1) + '\n');
    const s = 1.5;  // backdrop drawn at 640, shown at 960
    const prefab = {
      name: `Map_${n}`, size: [960, 960],
      children: [
        { name: 'Island', size: [960, 960], image: { texture: `DecorateHome/Art/map_${n}_bg`, raycast: false } },
        ...map.items.map((item, k) => ({
          name: `Item_${n * 100 + k + 1}`, pos: [(item.x - 320) * s, (320 - item.y) * s], size: [item.size * s, item.size * s],
          children: [
            { name: 'Empty', pos: [0, -item.size * s * 0.38], size: [item.size * s * 0.8, item.size * s * 0.22],
              image: { texture: 'Textures/Home/spot', color: '#ffffffaa', raycast: false } },
            { name: 'FxUpgrade', size: [item.size * s * 1.6, item.size * s * 1.6], image: { texture: 'Textures/Home/burst', raycast: false } },
            { name: 'Anim', size: [item.size * s, item.size * s], image: { texture: '', raycast: false, preserveAspect: true } },
            { name: 'PosButton', pos: [0, -item.size * s * 0.45] },
          ],
        })),
      ],
    };
    fs.writeFileSync(path.join(dir, 'Maps', `Map_${n}.json`), JSON.stringify(prefab, null, 1) + '\n');
  });
  console.log('decorate data written');
}

const args = process.argv.slice(2);
if (args[0] === '--data') writeData(args[1]);
else if (args[0]) renderAll(args[0]);
else { console.error('usage: gen.js <gen root> | --data <assets root>'); process.exit(2); }
