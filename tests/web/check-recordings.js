// Checks the web build's recordings by decoding them with LAME:
//   node check-recordings.js <data1.mp3> <seconds> [<effect.mp3> <effect.WAV>]...
// The tune must last <seconds> to within a frame of the game (1/60 s), be
// heard (peak above -30 dBFS) and never reach full scale; each effect must
// decode to about its WAV's length.
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

function decode(mp3) {
  const wav = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'petari-')), 'out.wav');
  execFileSync('lame', ['--quiet', '--decode', mp3, wav]);  // throws when lame is missing or fails
  const samples = readWav(fs.readFileSync(wav));
  fs.rmSync(path.dirname(wav), {recursive: true});
  return samples;
}

// 16-bit PCM: {seconds, peak (0..1)}.
function readWav(bytes) {
  let at = 12, format = null;
  while (at + 8 <= bytes.length) {
    const id = bytes.toString('ascii', at, at + 4), size = bytes.readUInt32LE(at + 4);
    if (id === 'fmt ') {
      format = {channels: bytes.readUInt16LE(at + 10), rate: bytes.readUInt32LE(at + 12),
                bits: bytes.readUInt16LE(at + 22)};
    } else if (id === 'data') {
      if (!format || format.bits !== 16) throw new Error('not 16-bit PCM');
      const count = Math.min(size, bytes.length - at - 8) / 2;
      let peak = 0;
      for (let i = 0; i < count; ++i) peak = Math.max(peak, Math.abs(bytes.readInt16LE(at + 8 + 2 * i)));
      return {seconds: count / format.channels / format.rate, peak: peak / 32768};
    }
    at += 8 + size + (size & 1);
  }
  throw new Error('no audio data');
}

const failures = [];
const [tune, seconds, ...effects] = process.argv.slice(2);
const t = decode(tune);
console.log(`${tune}: ${t.seconds.toFixed(4)} s, peak ${(20 * Math.log10(t.peak)).toFixed(1)} dBFS, ` +
            `${fs.statSync(tune).size} bytes`);
if (Math.abs(t.seconds - Number(seconds)) > 1 / 60) failures.push(`the tune lasts ${t.seconds} s, not ${seconds}`);
if (t.peak < 10 ** (-30 / 20)) failures.push('the tune is silent');
if (t.peak >= 32767 / 32768) failures.push('the tune clips');
for (let i = 0; i + 1 < effects.length; i += 2) {
  const e = decode(effects[i]);
  const original = readWav(fs.readFileSync(effects[i + 1]));
  console.log(`${effects[i]}: ${e.seconds.toFixed(4)} s (WAV ${original.seconds.toFixed(4)} s), peak ${e.peak.toFixed(3)}`);
  if (Math.abs(e.seconds - original.seconds) > 0.03) failures.push(`${effects[i]} lasts ${e.seconds} s`);
  if (e.peak < 0.1) failures.push(`${effects[i]} is nearly silent`);
}
for (const f of failures) console.error('FAIL: ' + f);
process.exit(failures.length ? 1 : 0);
