// A stand-in for the browser's Web Audio and fetch under node, for the tests
// of the web side's sound: it decodes any MP3 (by its first bytes) into a
// buffer of a set length, and writes down every source started and stopped.
var standin = globalThis.standin = {
  tuneSeconds: 0.2,      // the length a decoded tune has
  effectSeconds: 0.4,
  tuneMissing: false,    // the tune's fetch answers 404
  breakEffects: false,   // effects fail to decode
  decodeMs: 0,           // how long an effect takes to decode
  fetched: [],
  started: [],           // {name, offset, stopped}
  consoleLines: [],
};

function isMp3(bytes) {
  return bytes.length > 2 && ((bytes[0] === 0x49 && bytes[1] === 0x44 && bytes[2] === 0x33) ||
                              (bytes[0] === 0xff && (bytes[1] & 0xe0) === 0xe0));
}

globalThis.OfflineAudioContext = function() {};
globalThis.OfflineAudioContext.prototype.decodeAudioData = function(buffer) {
  var bytes = new Uint8Array(buffer);
  if (!isMp3(bytes)) return Promise.reject(new Error('not audio'));
  // The stand-in's tune is 4 bytes long; the embedded effects are far longer.
  if (bytes.length === 4) return Promise.resolve({name: 'tune', duration: standin.tuneSeconds});
  if (standin.breakEffects) return Promise.reject(new Error('cannot decode'));
  var effect = {name: 'effect', duration: standin.effectSeconds};
  if (!standin.decodeMs) return Promise.resolve(effect);
  return new Promise(function(resolve) { setTimeout(function() { resolve(effect); }, standin.decodeMs); });
};

globalThis.fetch = function(url) {
  standin.fetched.push(url);
  if (standin.tuneMissing) return Promise.resolve({ok: false, status: 404});
  return Promise.resolve({ok: true, arrayBuffer: function() {
    return Promise.resolve(new Uint8Array([0xff, 0xfb, 0x90, 0x00]).buffer);
  }});
};

globalThis.AudioContext = function(options) {
  this.options = options;
  this.state = 'suspended';
  this.destination = {};
  this.baseLatency = 0.005;
  this.outputLatency = 0.02;
};
globalThis.AudioContext.prototype.resume = function() { this.state = 'running'; return Promise.resolve(); };
globalThis.AudioContext.prototype.suspend = function() { this.state = 'suspended'; return Promise.resolve(); };
globalThis.AudioContext.prototype.createGain = function() {
  return {gain: {value: 1}, connect: function() {}};
};
globalThis.AudioContext.prototype.createBufferSource = function() {
  var record = {name: '', offset: 0, stopped: false};
  return {
    buffer: null,
    connect: function() {},
    start: function(when, offset) {
      record.name = this.buffer.name;
      record.offset = offset || 0;
      standin.started.push(record);
    },
    stop: function() { record.stopped = true; },
  };
};

var consoleLog = console.log;
console.log = function(line) {
  standin.consoleLines.push(String(line));
  consoleLog.apply(console, arguments);
};
