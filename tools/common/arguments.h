// The command lines of the tools: words, options with a value, and flags.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tools {

struct Arguments {
  std::vector<std::string> words;             // everything that is not an option
  std::map<std::string, std::string> values;  // "-o" -> "FILE"
  std::set<std::string> flags;                // "--reset"
  std::string error;                          // a usage error, or ""

  bool Has(const std::string& option) const { return flags.count(option) || values.count(option); }
  std::string Value(const std::string& option) const {
    auto it = values.find(option);
    return it == values.end() ? "" : it->second;
  }
};

// Splits `args` by the options the tool knows: those in `withValue` take the
// next word, those in `flags` stand alone; "--" ends the options; "-" alone is
// a word (standard input). "--help" and "-h" are flags of every tool.
Arguments ParseArguments(const std::vector<std::string>& args,
                         const std::set<std::string>& withValue,
                         const std::set<std::string>& flags);

}  // namespace tools
