// Keys as the game takes them, for the page (bundled into torvanel.js
// ahead of glue.js) and for a device's page (its own file): the USB usage
// of each KeyboardEvent.code in the shared key table, the modifier bits and
// the packing web_keys.h unpacks (web_glue_tests holds these to the C++).
'use strict';

var TorvanelKeys = (function () {
  // ---- KeyboardEvent.code to the USB usage the shared table takes ----
  const usageOfCode = {};
  'ABCDEFGHIJKLMNOPQRSTUVWXYZ'.split('').forEach((c, i) => (usageOfCode['Key' + c] = 4 + i));
  '1234567890'.split('').forEach((c, i) => (usageOfCode['Digit' + c] = 30 + i));
  Object.assign(usageOfCode, {
    Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45, Equal: 46,
    BracketLeft: 47, BracketRight: 48, Backslash: 49, IntlHash: 50, Semicolon: 51, Quote: 52,
    Backquote: 53, Comma: 54, Period: 55, Slash: 56, CapsLock: 57,
    Insert: 73, Home: 74, PageUp: 75, Delete: 76, End: 77, PageDown: 78,
    ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81, ArrowUp: 82,
    NumpadDivide: 84, NumpadMultiply: 85, NumpadSubtract: 86, NumpadAdd: 87, NumpadEnter: 88,
    Numpad1: 89, Numpad2: 90, Numpad3: 91, Numpad4: 92, Numpad5: 93, Numpad6: 94, Numpad7: 95,
    Numpad8: 96, Numpad9: 97, Numpad0: 98, NumpadDecimal: 99, IntlBackslash: 100,
  });
  for (let n = 1; n <= 10; ++n) usageOfCode['F' + n] = 57 + n;

  // A key's packing and its modifier bits, as web_keys.h unpacks them.
  const PACK = { flags: 256, typed: 8192 };
  const FLAG = { shift: 1, ctrl: 2, alt: 4, numLock: 8, altGr: 16 };

  // One character the layout typed (KeyboardEvent.key), or 0.
  function typedOf(key) {
    if (!key) return 0;
    const cp = key.codePointAt(0);
    return String.fromCodePoint(cp) === key ? cp : 0;
  }

  // The modifier bits of a KeyboardEvent.
  function flagsOf(e) {
    const altGr = e.getModifierState && e.getModifierState('AltGraph');
    const num = e.getModifierState ? e.getModifierState('NumLock') : true;
    return (e.shiftKey ? FLAG.shift : 0) | (e.ctrlKey && !altGr ? FLAG.ctrl : 0) |
           (e.altKey || altGr ? FLAG.alt : 0) | (num ? FLAG.numLock : 0) | (altGr ? FLAG.altGr : 0);
  }

  // The game's key of a KeyboardEvent, { usage, flags, typed }, or null for
  // a key that stays the browser's: none of the table's, or Ctrl with a letter
  // (Ctrl+R, Ctrl+W: the game needs none).
  function ofEvent(e) {
    const usage = usageOfCode[e.code];
    if (usage === undefined) return null;
    if (e.ctrlKey && !e.altKey && usage >= usageOfCode.KeyA && usage <= usageOfCode.KeyZ) return null;
    return { usage, flags: flagsOf(e), typed: typedOf(e.key) };
  }

  // A touch key's name ('KeyA', 'F5', 'KeyN+Alt'): what it sends, as a
  // keyboard's key with Num Lock on; a letter or digit types itself.
  function ofTouch(name) {
    const [code, ...mods] = name.split('+');
    const usage = usageOfCode[code];
    if (usage === undefined) return null;
    const ch = code.startsWith('Key') ? code.slice(3).toLowerCase() : code.startsWith('Digit') ? code.slice(5) : '';
    const shift = mods.includes('Shift'), alt = mods.includes('Alt');
    const flags = (shift ? FLAG.shift : 0) | (alt ? FLAG.alt : 0) | FLAG.numLock;
    const typed = ch && !alt ? (shift ? ch.toUpperCase() : ch).codePointAt(0) : 0;
    return { usage, flags, typed };
  }

  return { usageOfCode, PACK, FLAG, typedOf, flagsOf, ofEvent, ofTouch };
})();
