#include "console/command_tail.h"

#include "console/cp437.h"

namespace console {

std::string CommandTailFromWords(const std::vector<std::string>& words) {
  std::string tail;
  for (std::size_t w = 0; w < words.size(); ++w) {
    if (w > 0) tail += ' ';
    const std::string& word = words[w];
    for (std::size_t at = 0; at < word.size();) {
      auto ch = DecodeUtf8(word, at);
      auto byte = ch ? UnicodeToCp437(*ch) : std::nullopt;
      tail += static_cast<char>(byte ? *byte : '?');
    }
  }
  return tail;
}

}  // namespace console
