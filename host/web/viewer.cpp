// A device's viewer (viewer.js and viewer.wasm, for device.js): the shared
// screen's messages applied to a copy of its screen, drawn with the page's
// own font, rasteriser and presenter into the same RGBA picture, only what
// changed, so that a device shows the shared screen pixel for pixel. It runs
// no game. Module.viewer (given by the page) takes the pictures, the text
// and the tone.
#include <emscripten.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/web/device_view.h"
#include "host/web/web_picture.h"
#include "libs/pcspeaker/speaker_synth.h"
#include "libs/picture/font.h"
#include "libs/picture/presenter.h"
#include "libs/picture/raster.h"

EM_JS(void, viewer_blit,
      (const std::uint8_t* rgba, int width, int height, int x, int y, int w, int h),
      { Module.viewer.blit(rgba, width, height, x, y, w, h); });

EM_JS(void, viewer_screen_text, (const char* utf8),
      { Module.viewer.screenText(UTF8ToString(utf8)); });

EM_JS(void, viewer_cursor, (int row, int col), { Module.viewer.cursor = [ row, col ]; });

EM_JS(void, viewer_tone, (double hz), { Module.viewer.tone(hz); });

namespace {

// The largest message taken: a whole screen, or changes of every cell in
// runs, with room to spare.
constexpr std::size_t kMostMessageBytes = 16384;

struct Viewer {
  bool started = false;
  picture::CellFont font;
  picture::Palette palette{};
  picture::IndexPicture frame;
  std::vector<std::uint8_t> rgba;
  picture::Presenter presenter;
  web::SharedScreen screen;
  std::vector<std::uint8_t> input = std::vector<std::uint8_t>(kMostMessageBytes);
  int divisorSounding = 0;
};

Viewer& V() {
  static Viewer viewer;
  return viewer;
}

void Draw() {
  Viewer& v = V();
  if (!v.started || !v.screen.whole) return;
  const picture::Cursor shown = v.presenter.ShownCursor();
  const picture::Presenter::Changes changes =
      v.presenter.Draw(v.frame, v.font, v.screen.cells, v.screen.cursor, v.screen.phase);
  if (changes.textChanged) viewer_screen_text(web::ScreenText(v.screen.cells).c_str());
  if (changes.whole || v.screen.cursor.row != shown.row || v.screen.cursor.col != shown.col)
    viewer_cursor(v.screen.cursor.row, v.screen.cursor.col);
  if (std::optional<web::Rect> drawn = web::DrawnRect(changes, v.font)) {
    web::PaintRect(v.frame, v.palette, v.rgba, *drawn);
    viewer_blit(v.rgba.data(), v.frame.width, v.frame.height, drawn->x, drawn->y, drawn->w,
                drawn->h);
  }
}

}  // namespace

// The font's bytes (a PSF file) and the display: 1 when the font is read.
extern "C" EMSCRIPTEN_KEEPALIVE int viewer_start(const std::uint8_t* psf, int size, int mono) {
  Viewer& v = V();
  if (!psf || size <= 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(psf), static_cast<std::size_t>(size));
  picture::BitmapFont font;
  std::string problem;
  if (!picture::ParsePsf(bytes, font, problem)) return 0;
  v.font = picture::CellFont(font, picture::ChooseGlyphs(font));
  v.frame = picture::BlankScreen(v.font);
  v.rgba.assign(static_cast<std::size_t>(v.frame.width * v.frame.height) * 4, 0);
  v.palette = web::PaletteForPage(mono != 0);
  v.presenter.Invalidate();
  v.started = true;
  return 1;
}

// Where the page puts a message of `size` bytes for viewer_apply; null when
// it is larger than any message.
extern "C" EMSCRIPTEN_KEEPALIVE std::uint8_t* viewer_input(int size) {
  if (size < 0 || static_cast<std::size_t>(size) > kMostMessageBytes) return nullptr;
  return V().input.data();
}

// Applies the message of `size` bytes at viewer_input and draws what it
// changed: 1, or 0 for a message that is not one (which changes nothing).
extern "C" EMSCRIPTEN_KEEPALIVE int viewer_apply(int size) {
  Viewer& v = V();
  if (size < 0 || static_cast<std::size_t>(size) > kMostMessageBytes) return 0;
  std::span<const std::uint8_t> message(v.input.data(), static_cast<std::size_t>(size));
  if (!web::ApplyScreenMessage(message, v.screen)) return 0;
  Draw();
  if (v.screen.divisor != v.divisorSounding) {
    v.divisorSounding = v.screen.divisor;
    viewer_tone(v.divisorSounding > 0 ? host::SpeakerSynth::FrequencyOfDivisor(v.divisorSounding)
                                      : 0);
  }
  return 1;
}

// Everything drawn again: the page's canvas lost its picture.
extern "C" EMSCRIPTEN_KEEPALIVE void viewer_redraw() {
  V().presenter.Invalidate();
  Draw();
}

// The sequence number of the last message applied.
extern "C" EMSCRIPTEN_KEEPALIVE double viewer_sequence() {
  return V().screen.sequence;
}

// 1 when a device may join with the name (UTF-8), as the game writes names.
extern "C" EMSCRIPTEN_KEEPALIVE int viewer_name_fits(const char* utf8) {
  return utf8 && web::DeviceNameFits(utf8) ? 1 : 0;
}

// 1 when a key may carry the character typed (a code point).
extern "C" EMSCRIPTEN_KEEPALIVE int viewer_typed_fits(int codePoint) {
  return codePoint > 0 && web::TypedFits(static_cast<char32_t>(codePoint)) ? 1 : 0;
}
