// Any message a peer can send is read without fault: either it is read or
// it is refused with a short reason, what is read writes back to the same
// message, and the room's screen stays a screen whatever it is sent.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "libs/party/messages.h"
#include "libs/party/screen_state.h"

namespace party {

namespace {

template <class T>
void Check(const Reading<T>& r) {
  if (r.message.has_value() == !r.reason.empty()) std::abort();
  if (r.reason.size() > kReasonMax) std::abort();
}

// What is read, written and read again, is the same.
template <class T, class ReadAgain>
void RoundTrip(const Reading<T>& r, ReadAgain again) {
  if (!r) return;
  Reading<T> back = again(Write(*r.message));
  if (!back || !(*back.message == *r.message)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      for (Stage stage : {Stage::kFirst, Stage::kIn}) {
        Reading<DeviceMessage> r = ReadDeviceMessage(text, stage);
        Check(r);
        if (r && text.size() > kDeviceMessageMax) std::abort();
        RoundTrip(r, [stage](std::string_view t) { return ReadDeviceMessage(t, stage); });
      }
      break;
    case 1:
      for (Stage stage : {Stage::kFirst, Stage::kIn}) {
        Reading<ScreenText> r = ReadScreenText(text, stage);
        Check(r);
        RoundTrip(r, [stage](std::string_view t) { return ReadScreenText(t, stage); });
      }
      break;
    case 2: {
      Reading<ToScreen> s = ReadToScreen(text);
      Check(s);
      RoundTrip(s, [](std::string_view t) { return ReadToScreen(t); });
      Reading<ToDevice> d = ReadToDevice(text);
      Check(d);
      RoundTrip(d, [](std::string_view t) { return ReadToDevice(t); });
      break;
    }
    default: {
      // A whole screen, then the input cut into screen messages at each
      // 0xFF 0xFF, each numbered as it comes.
      ScreenState state;
      if (!state.Apply(WriteWholeScreen({1, 1, 1, 0, 0, 0, 0, 0}, std::string(4000, ' ')))
               .empty()) {
        std::abort();
      }
      std::uint32_t next = 2;
      std::size_t at = 0;
      while (at <= text.size()) {
        std::size_t cut = text.find("\xFF\xFF", at);
        std::string m(text.substr(at, cut == std::string_view::npos ? cut : cut - at));
        if (m.size() >= 5) {
          for (int i = 0; i < 4; ++i) m[1 + i] = static_cast<char>((next >> (8 * i)) & 0xFF);
        }
        std::string before = state.WholeMessage();
        std::string_view why = state.Apply(m);
        if (why.size() > kReasonMax) std::abort();
        if (why.empty()) {
          ++next;
        } else if (state.WholeMessage() != before) {
          std::abort();  // a refused message changed the screen
        }
        if (!CheckScreenMessage(state.WholeMessage()).empty()) std::abort();
        if (cut == std::string_view::npos) break;
        at = cut + 2;
      }
    }
  }
  return 0;
}

}  // namespace party
