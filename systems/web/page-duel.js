// The page's half of a match over the network, run before the game starts.
// A page whose address names a room (#duel=<code>) joins it through the
// browser's own WebSocket on the server that served the page; what arrives
// waits in a queue until the game's event pump takes it, and wakes the game
// if it waits, as a key does. While the room lasts, any key, a touch
// anywhere or any pad button strikes for this page's player: the keys,
// touches and pads reach the game as always, and the game's platform makes
// each its one player's key while the room lasts.
(function() {
  var petari = Module['petari'];
  // Crockford's base32 without I, L, O and U: the room code's alphabet.
  var ALPHABET = '0123456789ABCDEFGHJKMNPQRSTVWXYZ';

  var duel = petari.duel = {
    code: null,      // the room's code, while this page is in a room
    socket: null,
    lines: [],       // received, oldest first, until the pump takes them
    closed: false,   // the connection ended; the pump tells the game once
    live: false,     // a room is open: a click on the page strikes too, as a touch does
    closeReason: '', // the server's reason for ending the room, in its words
    closeCode: 0,    // and its close code (the server's own are 4000 and up)
  };

  // The code in its usual spelling, or null when the text is not a code.
  duel.normalCode = function(text) {
    text = String(text || '').toUpperCase();
    if (text.length !== 12) return null;
    for (var i = 0; i < text.length; ++i) {
      if (ALPHABET.indexOf(text[i]) < 0) return null;
    }
    return text;
  };

  // A new room's code: the low 60 bits of 8 bytes from the browser's secure
  // random source, read as one big-endian number, 5 bits a character from
  // the last, the way the desktop game makes its codes.
  duel.newCode = function() {
    var bytes = new Uint8Array(8);
    crypto.getRandomValues(bytes);
    var bit = function(n) { return (bytes[7 - (n >> 3)] >> (n & 7)) & 1; };
    var code = '';
    for (var k = 0; k < 12; ++k) {
      var value = 0;
      for (var j = 0; j < 5; ++j) value |= bit(5 * k + j) << j;
      code = ALPHABET[value] + code;
    }
    return code;
  };

  // The room this page's address names, if any.
  duel.codeInAddress = function() {
    if (typeof location === 'undefined') return null;
    var match = /^#duel=([^&]*)$/.exec(location.hash);
    return match ? duel.normalCode(decodeURIComponent(match[1])) : null;
  };

  duel.link = function(code) {
    return location.protocol + '//' + location.host + '/#duel=' + code;
  };

  function wakeGame() {
    if (petari.wake) petari.wake();
  }

  // Connects to the room with this code on the page's own server.
  duel.open = function(code) {
    var scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
    duel.code = code;
    duel.live = true;
    var socket = duel.socket = new WebSocket(scheme + '//' + location.host + '/duel/' + code);
    socket.onmessage = function(event) {
      if (typeof event.data !== 'string') return;
      duel.lines.push(event.data);
      wakeGame();
    };
    socket.onclose = function(event) {
      if (duel.socket !== socket) return;
      duel.closeReason = event.code >= 4000 ? event.reason : '';
      duel.closeCode = event.code >= 4000 ? event.code : 0;
      duel.socket = null;
      duel.closed = true;
      duel.ended();
      wakeGame();
    };
    socket.onerror = function() {};  // a close always follows
  };

  duel.send = function(line) {
    if (duel.socket && duel.socket.readyState === WebSocket.OPEN) duel.socket.send(line);
  };

  duel.close = function() {
    var socket = duel.socket;
    duel.socket = null;
    if (socket) socket.close(1000);
    duel.ended();
  };

  // The room is over for this page: keys are the title's again, and the
  // address no longer names the room (a reload would not rejoin it).
  duel.ended = function() {
    duel.live = false;
    if (typeof location !== 'undefined' && duel.codeInAddress()) {
      history.replaceState(null, '', location.pathname + location.search);
    }
    if (duel.onEnded) duel.onEnded();
  };

  // How many things wait for the pump.
  duel.waiting = function() { return duel.lines.length + (duel.closed ? 1 : 0); };

  if (typeof window === 'undefined') return;

  var code = duel.codeInAddress();
  if (code) duel.open(code);
})();
