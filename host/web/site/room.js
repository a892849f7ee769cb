// A room's code as docs/party.md draws it: 7 characters of an alphabet
// without look-alikes, read without regard to case, blanks and dashes
// typed between them dropped. For the join page and a device's page.
'use strict';

var TorvanelRoom = (function () {
  const ALPHABET = '23456789ABCDEFGHJKMNPQRSTUVWXYZ';
  const LENGTH = 7;

  // The code typed, or null when it is not one.
  function codeOf(text) {
    const code = String(text || '').toUpperCase().replace(/[\s-]+/g, '');
    if (code.length !== LENGTH) return null;
    for (const c of code) if (!ALPHABET.includes(c)) return null;
    return code;
  }

  return { ALPHABET, LENGTH, codeOf };
})();
