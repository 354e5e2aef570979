// The game's sound in the page, through Web Audio: the tune's recording and
// the two effects, decoded once when the page loads (an OfflineAudioContext
// decodes without waiting for the player), and played on an AudioContext
// made when the page loads. Browsers keep it suspended until a gesture of
// the player's: a key press, or a touch's release (not its press). The
// page's keydown and pointerup handlers call window.petariAudioUnlock()
// first thing, which only resumes the context made long before (making one
// there costs tens of milliseconds), so the P that confirms a match on the
// title also starts the confirm shout at once. Nothing is played before
// that first gesture.
//
// On the title and the waiting screen the context rests (is suspended) 2 s
// after the last sound has ended, as a running one keeps the browser's audio
// service busy; a sound, a gesture or the start of a match wakes it.
//
// window.petariAudioLog lists every sound started: {kind: 'effect' or
// 'tune', name, time (performance.now() when it was started)}.

var PetariAudioLibrary = {
  $PetariAudio__postset: 'PetariAudio.install();',
  $PetariAudio: {
    context: null,
    unlocked: false,   // a gesture has asked the context to run
    waitingEffect: null,  // {index, at}: set off before that gesture
    effectGain: null,
    effects: [],       // {name, buffer}, by the C++ side's index
    effectSource: null,
    // The tune: its recording, and where it stands. Its clock is the page's,
    // so the tune ends on time whether or not the player hears it.
    tune: {name: '', buffer: null, missing: false, playing: false, offset: 0,
           startedAt: 0, timer: null, source: null, endedFlag: 0},
    decoder: null,
    restAllowed: false,  // the game is on a screen where the sound may rest
    restTimer: null,
    resting: false,      // suspended by the rest, not by the page going away

    scope: function() { return typeof window !== 'undefined' ? window : globalThis; },

    install: function() {
      var scope = PetariAudio.scope();
      scope.petariAudioLog = [];
      scope.petariAudioUnlock = PetariAudio.unlock;
      scope.petariAudioStop = PetariAudio.stopAll;
      scope.petariAudioLatency = function() {
        var c = PetariAudio.context;
        return c ? (c.baseLatency || 0) + (c.outputLatency || 0) : null;
      };
      scope.petariAudioResting = function() { return PetariAudio.resting; };
      scope.petariAudioState = function() {
        return PetariAudio.context ? PetariAudio.context.state : 'none';
      };
      // The effect waiting for the first gesture: {name, at, length in ms}.
      scope.petariAudioWaiting = function() {
        var w = PetariAudio.waitingEffect;
        var effect = w && PetariAudio.effects[w.index];
        return effect && effect.buffer ? {name: effect.name, at: w.at, length: effect.buffer.duration * 1000} : null;
      };
      PetariAudio.prepare();
    },

    // The context, made suspended as the page loads.
    prepare: function() {
      if (PetariAudio.context) return;
      try {
        var scope = PetariAudio.scope();
        var Context = scope.AudioContext || scope.webkitAudioContext;
        if (!Context) return;
        var context = new Context({latencyHint: 'interactive'});
        PetariAudio.effectGain = context.createGain();
        // The desktop's balance: effects at 88 of 128, the tune recorded at its own level.
        PetariAudio.effectGain.gain.value = 88 / 128;
        PetariAudio.effectGain.connect(context.destination);
        PetariAudio.context = context;
      } catch (e) {
        console.log('petaricons: no sound: ' + e);
      }
    },

    log: function(kind, name) {
      PetariAudio.scope().petariAudioLog.push({kind: kind, name: name, time: performance.now()});
    },

    // Decodes a copy of the bytes (decoding takes its buffer away).
    decode: function(bytes) {
      if (!PetariAudio.decoder) {
        var Offline = PetariAudio.scope().OfflineAudioContext || PetariAudio.scope().webkitOfflineAudioContext;
        if (!Offline) return Promise.reject(new Error('this browser has no Web Audio'));
        PetariAudio.decoder = new Offline(1, 1, 44100);
      }
      return PetariAudio.decoder.decodeAudioData(bytes.slice().buffer);
    },

    // Inside a gesture's handler: the one moment a page may start its sound.
    unlock: function() {
      try {
        PetariAudio.prepare();
        if (!PetariAudio.context) return;
        PetariAudio.unlocked = true;
        PetariAudio.resting = false;
        // The promise is left alone: outside a gesture it may never settle.
        if (PetariAudio.context.state !== 'running') PetariAudio.context.resume();
        PetariAudio.soundWaitingEffect();
        PetariAudio.soundTune();
        PetariAudio.planRest();
      } catch (e) {
        console.log('petaricons: no sound: ' + e);
      }
    },

    // Leaving the page: everything falls silent. The tune's clock runs on,
    // and a key on a page shown again brings the sound back.
    stopAll: function() {
      PetariAudio.waitingEffect = null;
      PetariAudio.cancelRest();
      PetariAudio.silenceTune();
      if (PetariAudio.effectSource) {
        PetariAudio.effectSource.stop();
        PetariAudio.effectSource = null;
      }
      if (PetariAudio.context && PetariAudio.context.state === 'running') PetariAudio.context.suspend();
    },

    playEffect: function(index) {
      var effect = PetariAudio.effects[index];
      var context = PetariAudio.context;
      if (!effect || !context) return;
      if (!PetariAudio.unlocked || !effect.buffer) {
        // A touch's press comes before the gesture that lets sound start (its
        // release), and a key pressed as the page opens may come before the
        // effect's recording is decoded: the effect is heard from the
        // gesture or the decoding on, from where it stands by then.
        PetariAudio.waitingEffect = {index: index, at: PetariAudio.now()};
        return;
      }
      PetariAudio.startEffect(effect, 0);
    },

    // Whether anything is heard, or about to be.
    sounding: function() {
      return PetariAudio.effectSource !== null || PetariAudio.tune.source !== null;
    },

    // The context rests 2 s from now unless something sounds by then.
    planRest: function() {
      PetariAudio.cancelRest();
      // A page opened from another of ours with a gesture (the duel button
      // opens the room's page) may find its context running before any key.
      if (!PetariAudio.restAllowed || !PetariAudio.context) return;
      PetariAudio.restTimer = setTimeout(PetariAudio.rest, 2000);
    },

    cancelRest: function() {
      if (PetariAudio.restTimer !== null) clearTimeout(PetariAudio.restTimer);
      PetariAudio.restTimer = null;
    },

    rest: function() {
      PetariAudio.restTimer = null;
      if (!PetariAudio.restAllowed || PetariAudio.sounding()) return;
      PetariAudio.resting = true;
      if (PetariAudio.context.state === 'running') PetariAudio.context.suspend();
    },

    // Before a sound starts, or a match: the context runs again. The page
    // has had its gesture, so it may resume outside one.
    wake: function() {
      PetariAudio.cancelRest();
      if (!PetariAudio.resting) return;
      PetariAudio.resting = false;
      if (PetariAudio.context.state !== 'running') PetariAudio.context.resume();
    },

    allowRest: function(allowed) {
      PetariAudio.restAllowed = allowed;
      if (!allowed) {
        PetariAudio.wake();
      } else if (!PetariAudio.sounding()) {
        PetariAudio.planRest();
      }
    },

    startEffect: function(effect, offset) {
      PetariAudio.wake();
      // One effect at a time: a new one cuts the one still sounding.
      if (PetariAudio.effectSource) PetariAudio.effectSource.stop();
      var source = PetariAudio.context.createBufferSource();
      source.buffer = effect.buffer;
      source.connect(PetariAudio.effectGain);
      source.onended = function() {
        if (PetariAudio.effectSource !== source) return;
        PetariAudio.effectSource = null;
        if (!PetariAudio.sounding()) PetariAudio.planRest();
      };
      source.start(0, offset);
      PetariAudio.effectSource = source;
      PetariAudio.log('effect', effect.name);
    },

    // The effect set off before the first gesture, if it would still sound.
    soundWaitingEffect: function() {
      var waiting = PetariAudio.waitingEffect;
      if (!waiting || !PetariAudio.unlocked) return;
      var effect = PetariAudio.effects[waiting.index];
      if (!effect.buffer) return;  // still decoding: the decoding sounds it
      PetariAudio.waitingEffect = null;
      var offset = (PetariAudio.now() - waiting.at) / 1000;
      if (offset < effect.buffer.duration) PetariAudio.startEffect(effect, offset);
    },

    now: function() { return performance.now(); },

    // The tune's clock starts once it is wanted and its recording is ready.
    beginTune: function() {
      var t = PetariAudio.tune;
      if (!t.playing || !t.buffer || t.timer !== null) return;
      t.startedAt = PetariAudio.now() - t.offset * 1000;
      t.timer = setTimeout(PetariAudio.tuneEnded, Math.max(0, (t.buffer.duration - t.offset) * 1000));
      PetariAudio.soundTune();
    },

    // Makes the tune heard from where its clock stands, when there is
    // anything to hear it on.
    soundTune: function() {
      var t = PetariAudio.tune;
      var context = PetariAudio.context;
      if (!t.playing || t.timer === null || t.source || !context || !PetariAudio.unlocked) return;
      var offset = (PetariAudio.now() - t.startedAt) / 1000;
      if (offset >= t.buffer.duration) return;
      PetariAudio.wake();
      var source = context.createBufferSource();
      source.buffer = t.buffer;
      source.connect(context.destination);
      source.start(0, offset);
      t.source = source;
      PetariAudio.log('tune', t.name);
    },

    silenceTune: function() {
      var t = PetariAudio.tune;
      if (t.source) {
        t.source.stop();
        t.source = null;
        if (!PetariAudio.sounding()) PetariAudio.planRest();
      }
    },

    pauseTune: function() {
      var t = PetariAudio.tune;
      if (!t.playing) return;
      t.playing = false;
      if (t.timer !== null) {
        clearTimeout(t.timer);
        t.timer = null;
        t.offset = (PetariAudio.now() - t.startedAt) / 1000;
      }
      PetariAudio.silenceTune();
    },

    tuneEnded: function() {
      var t = PetariAudio.tune;
      t.timer = null;
      t.playing = false;
      t.offset = t.buffer.duration;
      PetariAudio.silenceTune();
      if (t.endedFlag) HEAP32[t.endedFlag >> 2] = 1;
    },
  },

  petari_audio_effect_load__deps: ['$PetariAudio'],
  petari_audio_effect_load: function(index, name, bytes, size) {
    var effect = {name: UTF8ToString(name), buffer: null};
    PetariAudio.effects[index] = effect;
    // An effect that does not decode stays silent.
    PetariAudio.decode(HEAPU8.subarray(bytes, bytes + size))
      .then(function(buffer) {
        effect.buffer = buffer;
        PetariAudio.soundWaitingEffect();
      }, function() {});
  },

  petari_audio_allow_rest__deps: ['$PetariAudio'],
  petari_audio_allow_rest: function(allowed) { PetariAudio.allowRest(allowed !== 0); },

  petari_audio_effect_play__deps: ['$PetariAudio'],
  petari_audio_effect_play: function(index) { PetariAudio.playEffect(index); },

  // Starts fetching and decoding the recording; endedFlag is the C++ side's
  // word that turns 1 when the tune has played to its end.
  petari_audio_tune_load__deps: ['$PetariAudio'],
  petari_audio_tune_load: function(url, endedFlag) {
    var t = PetariAudio.tune;
    PetariAudio.pauseTune();
    t.buffer = null;
    t.missing = false;
    t.offset = 0;
    var address = UTF8ToString(url);
    t.name = address.substring(address.lastIndexOf('/') + 1);
    t.endedFlag = endedFlag;
    var fetched = typeof fetch === 'function' ? fetch(address) : Promise.reject(new Error('no fetch'));
    fetched.then(function(response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    }).then(function(bytes) {
      return PetariAudio.decode(new Uint8Array(bytes));
    }).then(function(buffer) {
      t.buffer = buffer;
      PetariAudio.beginTune();
    }).catch(function(e) {
      t.missing = true;
      console.log('petaricons: the tune ' + address + ' cannot be played (' + (e && e.message || e) +
                  '); the game goes on without music');
    });
  },

  petari_audio_tune_missing__deps: ['$PetariAudio'],
  petari_audio_tune_missing: function() { return PetariAudio.tune.missing ? 1 : 0; },

  petari_audio_tune_play__deps: ['$PetariAudio'],
  petari_audio_tune_play: function() {
    var t = PetariAudio.tune;
    if (t.playing) return;
    t.playing = true;
    PetariAudio.beginTune();
  },

  petari_audio_tune_pause__deps: ['$PetariAudio'],
  petari_audio_tune_pause: function() { PetariAudio.pauseTune(); },

  petari_audio_tune_rewind__deps: ['$PetariAudio'],
  petari_audio_tune_rewind: function() {
    var t = PetariAudio.tune;
    PetariAudio.pauseTune();
    t.offset = 0;
    if (t.endedFlag) HEAP32[t.endedFlag >> 2] = 0;
  },
};

mergeInto(LibraryManager.library, PetariAudioLibrary);
