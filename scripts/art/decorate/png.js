// Just enough PNG for cutting rendered sheets into pictures: reads 8-bit RGBA images (what
// rsvg-convert writes) and writes them back, unfiltered.
'use strict';
const zlib = require('zlib');

const SIGNATURE = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

function read(buf) {
  if (!buf.subarray(0, 8).equals(SIGNATURE)) throw new Error('not a PNG');
  let pos = 8, width = 0, height = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('latin1', pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 6 || body[12] !== 0) throw new Error('only 8-bit RGBA, not interlaced');
    } else if (type === 'IDAT') idat.push(body);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * 4, data = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const at = y * (stride + 1) + 1, o = y * stride, u = o - stride, filter = raw[at - 1];
    if (filter === 0) raw.copy(data, o, at, at + stride);
    else if (filter === 1) for (let x = 0; x < stride; x++) data[o + x] = raw[at + x] + (x >= 4 ? data[o + x - 4] : 0);
    else if (filter === 2) for (let x = 0; x < stride; x++) data[o + x] = raw[at + x] + (y ? data[u + x] : 0);
    else if (filter === 3)
      for (let x = 0; x < stride; x++) data[o + x] = raw[at + x] + (((x >= 4 ? data[o + x - 4] : 0) + (y ? data[u + x] : 0)) >> 1);
    else
      for (let x = 0; x < stride; x++) {
        const a = x >= 4 ? data[o + x - 4] : 0, b = y ? data[u + x] : 0, c = y && x >= 4 ? data[u + x - 4] : 0;
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        data[o + x] = raw[at + x] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
      }
  }
  return { width, height, data };
}

const CRC = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  let c = 0xffffffff;
  for (const byte of Buffer.concat([head.subarray(4), body])) c = CRC[(c ^ byte) & 255] ^ (c >>> 8);
  const tail = Buffer.alloc(4);
  tail.writeUInt32BE((c ^ 0xffffffff) >>> 0, 0);
  return Buffer.concat([head, body, tail]);
}

// The w x h part of `img` from (x, y), as a PNG file.
function crop(img, x, y, w, h) {
  const raw = Buffer.alloc((w * 4 + 1) * h);
  for (let r = 0; r < h; r++) img.data.copy(raw, r * (w * 4 + 1) + 1, ((y + r) * img.width + x) * 4, ((y + r) * img.width + x + w) * 4);
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr[8] = 8;
  ihdr[9] = 6;
  return Buffer.concat([SIGNATURE, chunk('IHDR', ihdr), chunk('IDAT', zlib.deflateSync(raw, { level: 6 })), chunk('IEND', Buffer.alloc(0))]);
}

module.exports = { read, crop };
