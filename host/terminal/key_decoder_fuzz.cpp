// Terminal input as anything at all, in reads of any size at any times: the
// decoder never fails hard, never hands over a key that is neither a
// character nor an extended key, and leaves nothing waiting once a long
// pause has settled it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/terminal/key_decoder.h"
#include "host/terminal/key_tables.h"

namespace {

void CheckKeys(const std::vector<console::Key>& keys) {
  for (const console::Key& k : keys) {
    if (k.ch == 0 && k.scan == 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks the family and the read sizes; the rest is input.
  static const std::vector<terminal::KeySequence> kTables[4] = {
      terminal::BuiltInSequences(terminal::TerminalFamily::kXterm),
      terminal::BuiltInSequences(terminal::TerminalFamily::kRxvt),
      terminal::BuiltInSequences(terminal::TerminalFamily::kLinux),
      terminal::BuiltInSequences(terminal::TerminalFamily::kScreen)};
  terminal::KeyDecoder decoder(kTables[data[0] % 4]);
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  terminal::KeyDecoder::Millis now = 0;
  std::size_t chunk = 1 + data[0] / 4 % 7;
  while (!input.empty()) {
    std::size_t n = std::min(chunk, input.size());
    CheckKeys(decoder.Feed(input.substr(0, n), now));
    input.remove_prefix(n);
    now += static_cast<terminal::KeyDecoder::Millis>(data[0] % 3) * 30;
  }
  CheckKeys(decoder.Timeout(now + 10'000));
  if (decoder.Deadline()) std::abort();
  return 0;
}
