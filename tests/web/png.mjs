// Reads the 8-bit RGB or RGBA PNG files that browsers' screenshots are: the pixels, unfiltered.
import { inflateSync } from 'node:zlib';

// { width, height, channels, data }: `data` holds `channels` bytes a pixel, row by row.
export function PNG_pixels(file) {
  let width = 0, height = 0, channels = 0;
  const compressed = [];
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0)
        throw new Error('not an 8-bit RGB or RGBA PNG without interlacing');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(compressed));
  const stride = width * channels;
  const data = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? data[y * stride + i - channels] : 0;
      const up = y > 0 ? data[(y - 1) * stride + i] : 0;
      const up_left = y > 0 && i >= channels ? data[(y - 1) * stride + i - channels] : 0;
      let value = row[i];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - up_left;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - up_left);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : up_left;
      }
      data[y * stride + i] = value & 255;
    }
  }
  return { width, height, channels, data };
}
