// Counts the pixels of a PNG screenshot (8-bit RGB or RGBA, not interlaced)
// by colour class and prints "total red grey other".
//   node png_colours.js SHOT.png
'use strict';
const fs = require('fs');
const zlib = require('zlib');

const data = fs.readFileSync(process.argv[2]);
let at = 8, width = 0, height = 0, type = 0;
const idat = [];
while (at < data.length) {
    const length = data.readUInt32BE(at);
    const kind = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
        width = body.readUInt32BE(0);
        height = body.readUInt32BE(4);
        if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) {
            process.stdout.write('unsupported PNG\n');
            process.exit(1);
        }
        type = body[9];
    } else if (kind === 'IDAT') {
        idat.push(body);
    }
    at += 12 + length;
}
const raw = zlib.inflateSync(Buffer.concat(idat));
const bpp = type === 6 ? 4 : 3, stride = width * bpp;
const image = Buffer.alloc(height * stride);
for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
        const v = raw[y * (stride + 1) + 1 + x];
        const a = x >= bpp ? image[y * stride + x - bpp] : 0;
        const b = y > 0 ? image[(y - 1) * stride + x] : 0;
        const c = x >= bpp && y > 0 ? image[(y - 1) * stride + x - bpp] : 0;
        let p = 0;
        if (filter === 1) p = a;
        else if (filter === 2) p = b;
        else if (filter === 3) p = (a + b) >> 1;
        else if (filter === 4) {
            const e = a + b - c, pa = Math.abs(e - a), pb = Math.abs(e - b), pc = Math.abs(e - c);
            p = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
        }
        image[y * stride + x] = (v + p) & 0xFF;
    }
}
let red = 0, grey = 0, other = 0;
for (let i = 0; i < width * height; i++) {
    const r = image[i * bpp], g = image[i * bpp + 1], b = image[i * bpp + 2];
    if (r > 100 && g < 40 && b < 40) red++;
    else if (Math.abs(r - g) < 12 && Math.abs(g - b) < 12) grey++;
    else other++;
}
process.stdout.write(width * height + ' ' + red + ' ' + grey + ' ' + other + '\n');
