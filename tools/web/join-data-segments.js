#!/usr/bin/env node
// Joins the data segments of a linked .wasm file back into one.
//   join-data-segments.js FILE.wasm
// The optimiser drops every run of zero bytes from the program's data
// (memory starts zeroed), which cuts the built-in pictures, mostly black,
// into a thousand small segments, each with a header of its own between
// the pixels. That is smaller raw but compresses much worse: the page's
// files are served gzipped, and one block with its zeros gzips about 3 KB
// smaller. Only a module whose segments are all active (loaded at start at a
// constant address, the only kind this program has) is changed; the file is
// left as it is otherwise.
'use strict';
const fs = require('fs');

const file = process.argv[2];
if (!file) {
  console.error('usage: join-data-segments.js FILE.wasm');
  process.exit(2);
}
const wasm = fs.readFileSync(file);

function readU(bytes, at) {
  let value = 0;
  let shift = 0;
  for (;;) {
    const byte = bytes[at++];
    value += (byte & 0x7f) * 2 ** shift;
    shift += 7;
    if (byte < 0x80) return [value, at];
  }
}

function readS32(bytes, at) {
  let value = 0;
  let shift = 0;
  let byte;
  do {
    byte = bytes[at++];
    value |= (byte & 0x7f) << shift;
    shift += 7;
  } while (byte & 0x80);
  if (shift < 32 && (byte & 0x40)) value |= -1 << shift;
  return [value, at];
}

function writeU(value) {
  const out = [];
  do {
    let byte = value % 128;
    value = Math.floor(value / 128);
    if (value) byte |= 0x80;
    out.push(byte);
  } while (value);
  return Buffer.from(out);
}

function writeS32(value) {
  const out = [];
  for (;;) {
    const byte = value & 0x7f;
    value >>= 7;
    if ((value === 0 && !(byte & 0x40)) || (value === -1 && (byte & 0x40))) {
      out.push(byte);
      return Buffer.from(out);
    }
    out.push(byte | 0x80);
  }
}

// The segments of a data section, or null when one is not a plain active
// segment of memory 0 at a constant address.
function activeSegments(body) {
  let [count, at] = readU(body, 0);
  const segments = [];
  while (count--) {
    let flags;
    [flags, at] = readU(body, at);
    if (flags !== 0 || body[at] !== 0x41) return null;  // i32.const
    let address;
    [address, at] = readS32(body, at + 1);
    if (body[at] !== 0x0b) return null;  // end
    let size;
    [size, at] = readU(body, at + 1);
    segments.push({address: address >>> 0, bytes: body.subarray(at, at + size)});
    at += size;
  }
  return segments;
}

const sections = [];
let dataAt = -1;
for (let at = 8; at < wasm.length;) {
  const id = wasm[at];
  const [size, start] = readU(wasm, at + 1);
  sections.push({id, body: wasm.subarray(start, start + size)});
  if (id === 11) dataAt = sections.length - 1;
  at = start + size;
}
const segments = dataAt >= 0 ? activeSegments(sections[dataAt].body) : null;
if (!segments || segments.length < 2) process.exit(0);

const low = Math.min(...segments.map((s) => s.address));
const high = Math.max(...segments.map((s) => s.address + s.bytes.length));
const memory = Buffer.alloc(high - low);
for (const s of segments) s.bytes.copy(memory, s.address - low);
sections[dataAt].body = Buffer.concat([writeU(1), Buffer.from([0, 0x41]), writeS32(low | 0), Buffer.from([0x0b]),
                                       writeU(memory.length), memory]);
// The data count section, where there is one, names the new count.
for (const s of sections) {
  if (s.id === 12) s.body = writeU(1);
}
const out = [wasm.subarray(0, 8)];
for (const s of sections) out.push(Buffer.from([s.id]), writeU(s.body.length), s.body);
fs.writeFileSync(file, Buffer.concat(out));
