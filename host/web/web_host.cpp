// host:: in a web page: the game's waits are Asyncify suspensions that wake
// on a key or a deadline, the screen is drawn into an RGBA buffer that the
// page's canvas copies (only what changed, as the picture's presenter
// tells), keys come from the page's queue through the PC key table, the
// speaker is the page's WebAudio oscillator. The page's glue (site/glue.js)
// holds everything of the browser.
#include "host/web/web_host.h"

#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "console/command_tail.h"
#include "console/cp437.h"
#include "console/machine.h"
#include "console/program.h"
#include "host/web/web_keys.h"
#include "host/web/web_picture.h"
#include "libs/pcspeaker/speaker_synth.h"
#include "libs/picture/font.h"
#include "libs/picture/presenter.h"
#include "libs/picture/raster.h"
#include "libs/timing/clock.h"
#include "libs/timing/game_clock.h"

// ---- The page's side (site/glue.js defines Module.web) ----------------------

// Sleeps until `ms` have passed (forever when negative) or the page has an
// event for the game (a key, the page hidden or shown). Asyncify suspends the
// game meanwhile; `lookingForKey` tells the page's tests that a key now
// is taken by the game as it waits.
EM_ASYNC_JS(void, web_sleep, (double ms, int lookingForKey),
            { await Module.web.sleep(ms, lookingForKey); });

// The next key of the page's queue packed as a double, -1 when none.
EM_JS(double, web_next_key, (), { return Module.web.nextKey(); });

EM_JS(int, web_hidden, (), { return Module.web.hidden() ? 1 : 0; });

// The changed rectangle of the RGBA picture (720x400, 4 bytes a pixel).
EM_JS(void, web_blit, (const std::uint8_t* rgba, int width, int height, int x, int y, int w, int h),
      { Module.web.blit(rgba, width, height, x, y, w, h); });

// The 25 rows as UTF-8 text, LF between rows.
EM_JS(void, web_screen_text, (const char* utf8), { Module.web.screenText(UTF8ToString(utf8)); });

EM_JS(void, web_tone, (double hz), { Module.web.tone(hz); });

// The manual in the page's side panel; returns once the player closes it.
EM_ASYNC_JS(void, web_manual, (), { await Module.web.manual(); });

EM_JS(void, web_ended, (int status, const char* message),
      { Module.web.ended(status, UTF8ToString(message)); });

EM_JS(double, web_time_of_day_ms, (), { return Module.web.timeOfDayMs(); });

EM_JS(int, web_monochrome, (), { return Module.web.monochrome() ? 1 : 0; });

EM_JS(void, web_cursor, (int row, int col), { Module.web.cursor = [ row, col ]; });

EM_JS(void, web_notice, (const char* line), { Module.web.notice(UTF8ToString(line)); });

// The pace the page chose before the game: 1, 2 or 4.
EM_JS(int, web_pace, (), { return Module.web.pace; });

// The screen as a room's devices take it (site/party.js): its bytes, the
// cursor, the blink phases (1: hidden now) and the tone's divisor. Only a
// check of one field while no room is open.
EM_JS(void, web_party_frame,
      (const std::uint8_t* screen, int row, int col, int visible, int firstLine, int lastLine,
       int cursorHidden, int textHidden, int divisor),
      {
        const frame = Module.web.partyFrame;
        if (frame)
          frame(screen, row, col, visible, firstLine, lastLine, cursorHidden, textHidden, divisor);
      });

namespace web {

namespace {

using host::Periods;

struct Host {
  picture::CellFont font;
  picture::Palette palette{};
  picture::IndexPicture frame;
  std::vector<std::uint8_t> rgba;
  picture::Presenter presenter;
  bool textStale = true;
  host::GameClock clock;
  int speakerDivisor = 0;  // the tone sounding, 0 silent
  Periods timeOfDay = 0;
};

Host& H() {
  static Host host;
  return host;
}

Periods RealPeriods() {
  double ms = emscripten_get_now();
  return host::PeriodsOfNanos(static_cast<std::uint64_t>(std::max(0.0, ms) * 1e6));
}

std::uint64_t FrameNow() {
  return static_cast<std::uint64_t>(emscripten_get_now() * picture::kFramesPerSecond / 1000.0);
}

picture::Cursor CursorNow() {
  return picture::CursorOf(console::PC());
}

// Milliseconds to the next change of a blink phase that shows, if any.
std::optional<double> NextBlinkMs() {
  if (H().clock.Held()) return std::nullopt;
  std::optional<std::uint64_t> next =
      picture::NextBlinkFrame(CursorNow(), console::PC().screen, FrameNow());
  if (!next) return std::nullopt;
  double at = static_cast<double>(*next) * 1000.0 / picture::kFramesPerSecond;
  return std::max(0.0, at - emscripten_get_now()) + 0.5;
}

void SendScreenText() {
  web_screen_text(ScreenText(console::PC().screen).c_str());
}

// The cursor's blink phase only counts where the cursor shows.
void PartyFrame(const picture::Cursor& cursor, picture::BlinkPhase phase) {
  web_party_frame(console::PC().screen.data(), cursor.row, cursor.col, cursor.visible ? 1 : 0,
                  cursor.firstLine, cursor.lastLine,
                  phase.cursorHidden && picture::CursorShows(cursor) ? 1 : 0,
                  phase.textHidden ? 1 : 0, H().speakerDivisor);
}

}  // namespace

// Draws what changed since the last call, and hands the page the text of
// the screen when a character changed.
void Present() {
  Host& h = H();
  if (h.clock.Held()) return;
  picture::Cursor cursor = CursorNow();
  picture::Cursor shown = h.presenter.ShownCursor();
  const picture::BlinkPhase phase = picture::PhaseOfFrame(FrameNow());
  const picture::Presenter::Changes changes =
      h.presenter.Draw(h.frame, h.font, console::PC().screen, cursor, phase);
  PartyFrame(cursor, phase);
  if (changes.textChanged) h.textStale = true;
  if (cursor.row != shown.row || cursor.col != shown.col) web_cursor(cursor.row, cursor.col);
  if (h.textStale) {
    h.textStale = false;
    SendScreenText();
  }
  std::optional<Rect> drawn = DrawnRect(changes, h.font);
  if (!drawn) return;
  PaintRect(h.frame, h.palette, h.rgba, *drawn);
  web_blit(h.rgba.data(), h.frame.width, h.frame.height, drawn->x, drawn->y, drawn->w, drawn->h);
}

// Takes the page's keys into the keyboard buffer.
void DrainKeys() {
  for (double packed = web_next_key(); packed >= 0; packed = web_next_key()) {
    PageKey key = UnpackPageKey(packed);
    if (key.usage == host::usage::kCapsLock) {
      // The console's flag, as the BIOS kept it; the system's own is left alone.
      console::PC().capsLock = !console::PC().capsLock;
      continue;
    }
    if (std::optional<console::Key> pc = PcKeyOfPageKey(key)) console::KeyArrives(*pc);
  }
}

// The page hidden holds the game's time, and the tone with it.
void FollowVisibility() {
  Host& h = H();
  bool hidden = web_hidden() != 0;
  if (hidden == h.clock.Held()) return;
  Periods now = RealPeriods();
  if (hidden) {
    h.clock.Hold(host::GameClock::kUnseen, now);
  } else {
    h.clock.Release(host::GameClock::kUnseen, now);
    h.presenter.Invalidate();
  }
  web_tone(!hidden && h.speakerDivisor > 0
               ? host::SpeakerSynth::FrequencyOfDivisor(h.speakerDivisor)
               : 0);
}

}  // namespace web

namespace host {

using web::H;

void Look() {
  web::FollowVisibility();
  web::DrainKeys();
}

void WaitUntil(Periods deadline, bool wakeOnKey) {
  web::Host& h = web::H();
  for (;;) {
    web::FollowVisibility();
    web::DrainKeys();
    web::Present();
    if (wakeOnKey && console::PC().keyCount > 0) return;
    Periods now = Now();
    if (now >= deadline) return;
    double sleep = -1;
    auto wakeBy = [&](double ms) {
      if (sleep < 0 || ms < sleep) sleep = ms;
    };
    if (deadline != kForever && !h.clock.Held())
      wakeBy(static_cast<double>(host::NanosOfPeriods(h.clock.HostSpan(deadline - now))) / 1e6);
    if (std::optional<double> blink = web::NextBlinkMs()) wakeBy(*blink);
    web_sleep(sleep, wakeOnKey ? 1 : 0);
  }
}

Periods Now() {
  return H().clock.At(web::RealPeriods());
}

Periods TimeOfDayAtStart() {
  return H().timeOfDay;
}

void Speaker(int hz, int divisor) {
  web::Host& h = web::H();
  h.speakerDivisor = hz > 0 ? divisor : 0;
  if (h.clock.Held()) return;
  web_tone(hz > 0 ? host::SpeakerSynth::FrequencyOfDivisor(divisor) : 0);
}

bool MonochromeDisplay() {
  return web_monochrome() != 0;
}

// The only program the game runs is the manual's viewer: the page's panel.
void RunProgram(const std::string&) {
  web::Present();
  web_manual();
  H().presenter.Invalidate();
}

void Shutdown(int status, const std::string& message) {
  web::Present();
  web_tone(0);
  web_ended(status, console::Cp437ToUtf8(message).c_str());
}

bool KnowsShiftState() {
  return true;
}

bool VirtualClock() {
  return false;
}

void Notice(const std::string& line) {
  web_notice(console::Cp437ToUtf8(line).c_str());
}

}  // namespace host

// The game's time in milliseconds, for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE double web_game_ms() {
  return static_cast<double>(host::Now()) * 1000.0 / console::kTimerHz;
}

// The screen as it stands, for a room that opens or comes back.
extern "C" EMSCRIPTEN_KEEPALIVE void web_party_now() {
  web::PartyFrame(web::CursorNow(), picture::PhaseOfFrame(web::FrameNow()));
}

int web::Run(int argc, char** argv, void (*entry)()) {
  // Emscripten's umask starts at 0777, which would make every file the game
  // creates one that nobody may read or write.
  ::umask(022);
  web::Host& h = web::H();
  std::vector<std::string> words(argv + 1, argv + argc);
  console::PC().commandTail = console::CommandTailFromWords(words);
  std::string bytes, problem;
  if (FILE* f = std::fopen("/font.psf", "rb")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
  }
  picture::BitmapFont font;
  if (!picture::ParsePsf(bytes, font, problem)) {
    web_ended(1, ("the font: " + problem).c_str());
    return 1;
  }
  h.font = picture::CellFont(font, picture::ChooseGlyphs(font));
  h.frame = picture::BlankScreen(h.font);
  h.rgba.assign(static_cast<std::size_t>(h.frame.width * h.frame.height) * 4, 0);
  h.palette = web::PaletteForPage(web_monochrome() != 0);
  const int pace = web_pace();
  h.clock = host::GameClock(pace == 2 || pace == 4 ? static_cast<unsigned>(pace) : 1);
  double ms = web_time_of_day_ms();
  h.timeOfDay = host::PeriodsOfTimeOfDay(static_cast<std::uint32_t>(ms / 1000),
                                         static_cast<std::uint32_t>(std::fmod(ms, 1000) * 1e6));
  try {
    return console::RunEntry(entry);
  } catch (const std::exception& e) {
    web_ended(1, (std::string("stopped: ") + e.what()).c_str());
    return 1;
  }
}
