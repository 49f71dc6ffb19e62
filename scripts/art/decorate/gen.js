#!/usr/bin/env node
// Draws the decorate-home maps: per map its scene, five items at three upgrade levels plus
// the silhouette that marks each item's place, and the finished map's picture, as SVG
// rendered with rsvg-convert (in parallel); also the home tab icons. With --data it writes
// the maps' records and scene prefabs instead, after checking that no upgrade button covers
// an item or leaves its map.
//   node gen.js <generated assets root> <emoji icon folder>   (DecorateHome/Art, Textures/Home)
//   node gen.js --icons                                       (the emoji icons the art uses)
//   node gen.js --data <assets root>                          (DecorateHome/*.json)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const M = require('./maps');
const PNG = require('./png');

const ITEM_PX = 256;   // item pictures: drawn on 200 units, shown at up to ~260 px
const SCENE_PX = 960;  // the map's scene, shown at 816 px on the home tab
const DONE_PX = 720;   // the finished map, for the completion dialog

function svg(w, h, vb, body) {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${vb[0]} ${vb[1]}">${body}</svg>`;
}

// A sheet of pictures, each in its own clipped cell: [name, x, y, w, h, viewBox, body].
function sheet(cells) {
  const w = Math.max(...cells.map((c) => c[1] + c[3])), h = Math.max(...cells.map((c) => c[2] + c[4]));
  const body = cells.map(([, x, y, cw, ch, vb, b]) => `<svg x="${x}" y="${y}" width="${cw}" height="${ch}" viewBox="${vb}">${b}</svg>`).join('');
  return { w, h, cells, svg: `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">${body}</svg>` };
}

// Per map one sheet: its scene under its items' pictures (four per item: the silhouette and
// the three levels).
function mapSheets() {
  return M.maps.map((map, i) => {
    const n = i + 1;
    const cells = [];
    map.items.forEach((item, k) => {
      for (let lv = 0; lv <= 3; lv++)
        cells.push([`DecorateHome/Art/map_${n}_item_${k + 1}_${lv}`, k * ITEM_PX, lv * ITEM_PX, ITEM_PX, ITEM_PX, '0 0 200 200',
          lv ? M.item(item, lv) : M.ghost(item)]);
    });
    cells.push([`DecorateHome/Art/map_${n}_bg`, 0, 4 * ITEM_PX, SCENE_PX, SCENE_PX, '0 0 960 960', M.backdrop(map)]);
    return sheet(cells);
  });
}

// The home tab's own pictures, one file each.
function homePictures() {
  const out = [];
  for (const [name, body] of Object.entries(M.tabIcons())) out.push([`Textures/Home/${name}`, 128, 128, [128, 128], body]);
  for (const [name, w, h, body] of M.extras()) out.push([`Textures/Home/${name}`, w, h, [w, h], body]);
  return out;
}

// The finished maps, stamped from the rendered scene and top-level items.
function finishedPictures() {
  return M.maps.map((map, i) => {
    const n = i + 1;
    const art = (name) => `png/DecorateHome/Art/${name}.png`;
    const body = `<image width="960" height="960" href="${art(`map_${n}_bg`)}"/>` + map.items.map((it, k) =>
      `<image x="${it.x - it.size / 2}" y="${it.y - it.size / 2}" width="${it.size}" height="${it.size}" href="${art(`map_${n}_item_${k + 1}_3`)}"/>`).join('');
    return [`DecorateHome/Art/map_${n}_done`, DONE_PX, DONE_PX, [960, 960], body];
  });
}

// Renders [svg, png, w, h] jobs, `parallel` at a time; `onDone(k)` as job k is written.
function run(jobs, parallel, onDone = () => {}) {
  return new Promise((resolve, reject) => {
    let next = 0, running = 0, failed = null;
    const start = () => {
      if (failed) return;
      if (next >= jobs.length && running === 0) return resolve();
      while (running < parallel && next < jobs.length) {
        const k = next++;
        const [file, out, w, h] = jobs[k];
        running++;
        const p = spawn('rsvg-convert', ['-w', String(w), '-h', String(h), file, '-o', out], { stdio: ['ignore', 'ignore', 'pipe'] });
        let err = '';
        p.stderr.on('data', (d) => { err += d; });
        p.on('close', (code) => {
          running--;
          if (code !== 0) { failed = new Error(`render failed: ${out}: ${err}`); return reject(failed); }
          try {
            onDone(k);
          } catch (e) {
            failed = e;
            return reject(e);
          }
          start();
        });
      }
    };
    start();
  });
}

// The stamps of the icons the maps use, rendered once beside the icons (that folder is the
// pipeline's cache, one per list of icons) and copied to `out`.
async function stamps(icons, out, parallel) {
  const cache = path.join(icons, `stamps-${M.STAMP_PX}`);
  fs.mkdirSync(cache, { recursive: true });
  const names = [...M.usedIcons];
  const missing = names.filter((n) => !fs.existsSync(path.join(cache, `${n}.png`)));
  await run(missing.map((n) => [path.join(icons, `${n}.svg`), path.join(cache, `${n}.png.tmp`), M.STAMP_PX, M.STAMP_PX]), parallel);
  for (const n of missing) fs.renameSync(path.join(cache, `${n}.png.tmp`), path.join(cache, `${n}.png`));
  fs.mkdirSync(out, { recursive: true });
  for (const n of names) fs.copyFileSync(path.join(cache, `${n}.png`), path.join(out, `${n}.png`));
}

// Few processes, each spread over the cores: the emoji icons to stamps; per map a sheet of its scene and item pictures, cut into files; then the finished maps,
// which stamp those.
async function renderAll(root, icons) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tessly-decorate-'));
  const parallel = Number(process.env.TESSLY_JOBS) || Math.max(1, os.cpus().length);
  const into = (dir, name) => {
    const out = path.join(dir, name + '.png');
    fs.mkdirSync(path.dirname(out), { recursive: true });
    return out;
  };
  const write = (list) => list.map(([name, w, h, vb, body]) => {
    const file = path.join(work, name.replace(/\//g, '_') + '.svg');
    fs.writeFileSync(file, svg(w, h, vb, body));
    return [file, into(path.join(work, 'png'), name), w, h];
  });
  const renderSheets = async (sheets) => {
    const jobs = sheets.map((sh, k) => {
      const file = path.join(work, `sheet_${k}.svg`);
      fs.writeFileSync(file, sh.svg);
      return [file, path.join(work, `sheet_${k}.png`), sh.w, sh.h];
    });
    // Each sheet is cut while the others render.
    await run(jobs, parallel, (k) => {
      const img = PNG.read(fs.readFileSync(jobs[k][1]));
      for (const [name, x, y, w, h] of sheets[k].cells) fs.writeFileSync(into(path.join(work, 'png'), name), PNG.crop(img, x, y, w, h));
    });
    return sheets.flatMap((sh) => sh.cells.map((c) => c[0]));
  };
  try {
    const maps = mapSheets();  // lists the icons the maps use
    await stamps(icons, path.join(work, 'icons'), parallel);
    const home = homePictures();
    const [drawn] = await Promise.all([renderSheets(maps), run(write(home), parallel)]);
    const done = finishedPictures();
    await run(write(done), parallel);
    const names = [...drawn, ...home.map((p) => p[0]), ...done.map((p) => p[0])];
    for (const name of names) fs.copyFileSync(path.join(work, 'png', name + '.png'), into(root, name));
    console.log(`assets: drew ${names.length} decorate pictures from ${M.usedIcons.size} icons`);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// The boxes (scene units, y down) of a map's items and of their upgrade buttons; an item's
// box is widened for its idle clip (sway, bob, pulse).
function layoutProblems(map, n) {
  const problems = [];
  const items = map.items.map((it) => {
    const h = it.size * 0.53;
    return [it.x - h, it.y - h, it.x + h, it.y + h];
  });
  const buttons = map.items.map((it) => {
    const [dx, dy] = M.buttonOffset(it);
    return [it.x + dx - M.BUTTON[0] / 2, it.y + dy - M.BUTTON[1] / 2, it.x + dx + M.BUTTON[0] / 2, it.y + dy + M.BUTTON[1] / 2];
  });
  const overlap = (a, b) => a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
  buttons.forEach((b, k) => {
    if (b[0] < 0 || b[1] < 0 || b[2] > 960 || b[3] > 960) problems.push(`map ${n}: button ${k + 1} leaves the map`);
    items.forEach((it, j) => { if (overlap(b, it)) problems.push(`map ${n}: button ${k + 1} covers item ${j + 1}`); });
    buttons.forEach((o, j) => { if (j > k && overlap(b, o)) problems.push(`map ${n}: buttons ${k + 1} and ${j + 1} overlap`); });
  });
  return problems;
}

function writeData(root) {
  const problems = M.maps.flatMap((m, i) => layoutProblems(m, i + 1));
  if (problems.length) {
    console.error(problems.join('\n'));
    process.exit(1);
  }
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
    // Scene units are y down from the top-left; the prefab's are y up from the centre.
    const prefab = {
      name: `Map_${n}`, size: [960, 960],
      children: [
        { name: 'Island', size: [960, 960], image: { texture: `DecorateHome/Art/map_${n}_bg`, raycast: false } },
        ...map.items.map((item, k) => {
          const [dx, dy] = M.buttonOffset(item);
          return {
            name: `Item_${n * 100 + k + 1}`, pos: [item.x - 480, 480 - item.y], size: [item.size, item.size],
            children: [
              // shown by the item itself while it is at level 0
              { name: 'Empty', size: [item.size, item.size], active: false,
                image: { texture: `DecorateHome/Art/map_${n}_item_${k + 1}_0`, raycast: false, preserveAspect: true } },
              { name: 'FxUpgrade', size: [item.size * 1.6, item.size * 1.6], image: { texture: 'Textures/Home/burst', raycast: false } },
              { name: 'Anim', size: [item.size, item.size], image: { texture: '', raycast: false, preserveAspect: true } },
              { name: 'PosButton', pos: [dx, -dy] },
            ],
          };
        }),
      ],
    };
    fs.writeFileSync(path.join(dir, 'Maps', `Map_${n}.json`), JSON.stringify(prefab, null, 1) + '\n');
  });
  console.log('decorate data written');
}

const args = process.argv.slice(2);
if (args[0] === '--data') writeData(args[1]);
else if (args[0] === '--icons') {
  mapSheets();
  console.log([...M.usedIcons].sort().join('\n'));
} else if (args[0] && args[1]) renderAll(args[0], args[1]).catch((e) => { console.error(e.message); process.exit(1); });
else { console.error('usage: gen.js <gen root> <icon folder> | --icons | --data <assets root>'); process.exit(2); }
