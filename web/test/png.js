// Decodes a PNG far enough to say it is whole: the signature, every chunk's CRC,
// the header, and the image data inflating to exactly its rows, each with a
// valid filter. Returns {width, height, colourType, bitDepth, rows}; throws otherwise.
"use strict";
const zlib = require("node:zlib");

const TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
const crc32 = (bytes) => {
  let c = 0xffffffff;
  for (const b of bytes) c = TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
};
const CHANNELS = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

function decodePng(buffer) {
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  if (!buffer.subarray(0, 8).equals(signature)) throw new Error("no PNG signature");
  let at = 8, header = null, ended = false;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString("latin1", at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (crc32(buffer.subarray(at + 4, at + 8 + length)) !== buffer.readUInt32BE(at + 8 + length)) throw new Error(`${type}: bad CRC`);
    if (type === "IHDR") header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), bitDepth: body[8], colourType: body[9] };
    else if (type === "IDAT") data.push(body);
    else if (type === "IEND") { ended = true; break; }
    at += 12 + length;
  }
  if (!header || !ended) throw new Error("no IHDR or IEND");
  const pixels = zlib.inflateSync(Buffer.concat(data));
  const stride = 1 + Math.ceil((header.width * CHANNELS[header.colourType] * header.bitDepth) / 8);
  if (pixels.length !== stride * header.height) throw new Error(`image data of ${pixels.length} bytes, not ${stride * header.height}`);
  for (let r = 0; r < header.height; ++r) if (pixels[r * stride] > 4) throw new Error(`row ${r}: filter ${pixels[r * stride]}`);
  return { ...header, rows: header.height };
}

module.exports = { decodePng };
