#!/usr/bin/env node
// The page makes a new room's code as the desktop game does (net/RoomCode):
// the low 60 bits of 8 random bytes, read big-endian, 5 bits a character
// from the last. The expected codes are the desktop's for the same bytes.
// Usage: room-code-check.js PAGE_DUEL_JS
'use strict';
const script = process.argv[2];
globalThis.Module = {petari: {queueKey() {}}};
let bytes;
Object.defineProperty(globalThis, 'crypto', {value: {getRandomValues: (out) => out.set(bytes)}});
require(require('path').resolve(script));
const duel = Module.petari.duel;
const cases = [
  [[0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff], 'ZZZZZZZZZZZZ'],  // the top 4 bits unused
  [[0, 0, 0, 0, 0, 0, 0, 1], '000000000001'],
  [[0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0], '4D2PF2DBSQQG'],
  [[0xf0, 0, 0, 0, 0, 0, 0, 0], '000000000000'],
];
let failed = false;
for (const [given, expected] of cases) {
  bytes = given;
  const code = duel.newCode();
  if (code !== expected || duel.normalCode(code.toLowerCase()) !== code) {
    console.error(`FAIL: bytes ${given} gave ${code}, not ${expected}`);
    failed = true;
  }
}
for (const notCode of ['', '0123456789A', '0123456789ABC', '0123456789AI', 'OOOOOOOOOOOO']) {
  if (duel.normalCode(notCode) !== null) {
    console.error(`FAIL: "${notCode}" was read as a code`);
    failed = true;
  }
}
process.exit(failed ? 1 : 0);
