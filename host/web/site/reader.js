// What a screen reader hears of the game: read off the text of the 80x25
// screen each time it changes, never from the game itself. Each thing is
// said once, in reading order: the prompt, the answers, the question, the
// players and their scores, the round, the time left and any box over the
// screen. The frame, its labels, the wheel of points and the indicators are
// never said; a letter typed at a prompt is said alone. Bundled into
// torvanel.js ahead of glue.js, which feeds it (TorvanelReader), and a file
// of its own for a device's page, which reads the same screen.
'use strict';

var TorvanelReader = (function () {
  const BOX = /[\u2500-\u259f\u25a0]/g;  // box drawing, blocks and the title's squares
  const plain = (s) => s.replace(BOX, ' ').replace(/\s+/g, ' ').trim();
  const GAME_FRAME = /^ {7}┌───┐ {2}┌/;
  const INNER = [15, 62];  // the middle box's columns
  const PROMPT_ROW = 2, ANSWER_ROWS = [5, 10], QUESTION_ROWS = [12, 16], PLAYER_ROWS = [18, 21];
  const TIME_COL = 9, TIME_ROWS = [2, 22], ROUND_ROW = 24;

  // The screen as lines of text, the box drawing gone: for #screen-lines.
  function lines(text) {
    return text.split('\n').map(plain).filter(Boolean).join('\n');
  }

  // Words with their columns, as a row of the players' box lays them out.
  function tokens(row) {
    const out = [];
    const re = /\S+/g;
    let m;
    while ((m = re.exec(row))) out.push({ at: m.index, end: m.index + m[0].length, text: m[0] });
    return out;
  }

  // The players' names and scores: the names on one row, each score below
  // its name (set to its right edge).
  function players(rows) {
    const names = [], scores = {};
    let nameRow = -1;
    rows.forEach((row, i) => {
      const t = tokens(row);
      if (!t.length) return;
      if (nameRow < 0 && t.some((x) => /\p{L}/u.test(x.text))) {
        nameRow = i;
        t.forEach((x) => names.push(x));
      } else if (nameRow >= 0 && i === nameRow + 1) {
        for (const s of t) {
          let owner = names[0];
          for (const n of names) if (n.at <= s.end - 1) owner = n;
          if (owner) scores[owner.text] = s.text;
        }
      }
    });
    return { names: names.map((n) => n.text), scores };
  }

  function make() {
    let last = null;  // what was said of the last screen
    let time = { left: 0, full: 0, half: false };
    let turn = false;  // answers shown since the last score said
    let score = false;  // a turn's score to say once the game waits for a key (it counts up)
    let standing = '';  // the players' box's scores as they stand
    let question = '';  // the question last said, not said again when shown again

    // The game screen's parts, a box over it (Play again, Exit) apart.
    function parts(rows) {
      const dialog = [];
      const covered = new Set();
      rows.forEach((row, i) => {
        if (/[╔╚║]/.test(row)) covered.add(i);
        const m = /║(.*)║/.exec(row);
        if (m && plain(m[1])) dialog.push(plain(m[1]));
      });
      const inner = (i) => (covered.has(i) ? null : plain((rows[i] || '').slice(INNER[0], INNER[1])));
      const range = ([a, b]) => {
        const out = [];
        for (let i = a; i <= b; ++i) out.push(inner(i));
        return out;
      };
      let left = 0;
      for (let i = TIME_ROWS[0]; i <= TIME_ROWS[1]; ++i) if ((rows[i] || '')[TIME_COL] === '█') ++left;
      const playerRows = [];
      for (let i = PLAYER_ROWS[0]; i <= PLAYER_ROWS[1]; ++i)
        playerRows.push(covered.has(i) ? null : (rows[i] || '').slice(INNER[0] + 1, INNER[1] - 1));
      const round = /Round +(\d+)/.exec((rows[ROUND_ROW] || '').slice(0, 20));
      return {
        prompt: inner(PROMPT_ROW),
        answers: range(ANSWER_ROWS),
        question: range(QUESTION_ROWS),
        players: playerRows.includes(null) ? null : players(playerRows),
        round: round ? round[1] : '',
        left,
        dialog,
      };
    }

    // Rows of a part that are new, beside those of the last screen.
    function changed(now, before) {
      const out = [];
      now.forEach((row, i) => {
        if (row === null || !row) return;
        if (before && before[i] === row) return;
        out.push(row);
      });
      return out;
    }

    function gameScreen(rows) {
      const p = parts(rows);
      const b = last && last.game ? last.parts : null;
      const said = [];
      // The prompt: a letter typed is said alone, a letter taken back not at all.
      if (p.prompt === null) p.prompt = b ? b.prompt : '';
      else if (p.prompt) {
        const before = b ? b.prompt : '';
        if (before && p.prompt !== before && p.prompt.startsWith(before)) said.push(plain(p.prompt.slice(before.length)));
        else if (p.prompt !== before && !(before && before.startsWith(p.prompt))) said.push(p.prompt);
      }
      if (p.round && (!b || b.round !== p.round)) said.push('Round ' + p.round);
      for (const key of ['answers', 'question']) {
        const rowsNow = p[key].map((r, i) => (r === null && b ? b[key][i] : r));
        p[key] = rowsNow;
        const fresh = changed(rowsNow, b && b[key]).join(' ');
        if (!fresh) continue;
        if (key === 'question') {
          if (fresh === question) continue;
          question = fresh;
        }
        // The answer not given in time, or given wrong, as the time bar shows.
        if (key === 'answers' && /^F5 /.test(fresh)) said.push(time.keyed ? 'Wrong' : "Time's up");
        said.push(fresh);
      }
      if (p.players === null) p.players = b ? b.players : { names: [], scores: {} };
      else {
        const was = b && b.players ? b.players : { names: [], scores: {} };
        const joined = p.players.names.filter((n) => !was.names.includes(n));
        if (joined.length) said.push((joined.length > 1 ? 'Players: ' : 'Player: ') + joined.join(', '));
        const scores = Object.entries(p.players.scores);
        if (scores.length) standing = 'Score: ' + scores.map(([n, s]) => n + ' ' + s).join(', ');
      }
      if (p.answers.some(Boolean)) turn = true;
      else if (turn && p.prompt && p.prompt !== (b && b.prompt)) {
        // A turn is over: its score is said once it has counted up.
        turn = false;
        score = true;
      }
      // The time left, at half time and at the last few steps.
      if (p.left > time.left) time = { left: p.left, full: p.left, half: false, keyed: false };
      else if (p.left < time.left) {
        time.left = p.left;
        if (p.left > 0 && p.left <= 3) said.push('Time: ' + p.left + (p.left > 1 ? ' steps left' : ' step left'));
        else if (!time.half && p.left > 0 && p.left <= time.full / 2) {
          time.half = true;
          said.push('Time: half left');
        }
      }
      // A box over the screen: its lines not shown before (a box drawn over another).
      const fresh = p.dialog.filter((l) => !(b && b.dialog.includes(l)));
      if (fresh.length) said.push(fresh.join('. '));
      last = { game: true, parts: p };
      return said;
    }

    // Any other screen (the opening, help, the scores) is read whole, row by
    // row, the rows that changed.
    function otherScreen(rows) {
      const before = last && !last.game ? last.rows : [];
      const said = [];
      rows.forEach((row, i) => {
        const now = plain(row);
        if (now && now !== before[i]) said.push(now);
      });
      last = { game: false, rows: rows.map(plain) };
      time = { left: 0, full: 0, half: false };
      return said;
    }

    return {
      // The new things to say of a screen's text, in reading order.
      screen(text) {
        const rows = text.split('\n');
        return GAME_FRAME.test(rows[1] || '') ? gameScreen(rows) : otherScreen(rows);
      },
      // What waited for the screen to settle (a score counting up): said
      // when the game waits for a key.
      settle() {
        const out = score && standing ? [standing] : [];
        score = false;
        return out;
      },
      // A key the player pressed: an answer not given in time is told from a wrong one.
      key() {
        time.keyed = true;
      },
    };
  }

  // Lines said in the live region `live`, each once, the newest last; it
  // keeps the last LIVE_KEPT.
  const LIVE_KEPT = 20;
  function say(live, said) {
    for (const line of said) {
      if (!line) continue;
      const div = document.createElement('div');
      div.textContent = line;
      live.appendChild(div);
    }
    while (live.childNodes.length > LIVE_KEPT) live.removeChild(live.firstChild);
  }

  return { make, lines, plain, say };
})();
