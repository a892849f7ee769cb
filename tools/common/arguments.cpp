#include "tools/common/arguments.h"

namespace tools {

Arguments ParseArguments(const std::vector<std::string>& args,
                         const std::set<std::string>& withValue,
                         const std::set<std::string>& flags) {
  Arguments parsed;
  bool optionsDone = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsDone || a == "-" || a.empty() || a[0] != '-') {
      parsed.words.push_back(a);
    } else if (a == "--") {
      optionsDone = true;
    } else if (a == "--help" || a == "-h" || flags.count(a)) {
      parsed.flags.insert(a == "-h" ? "--help" : a);
    } else if (withValue.count(a)) {
      if (i + 1 >= args.size()) {
        if (parsed.error.empty()) parsed.error = a + " needs a value";
        break;
      }
      if (parsed.values.count(a) && parsed.error.empty()) parsed.error = a + " given twice";
      parsed.values[a] = args[++i];
    } else if (parsed.error.empty()) {
      parsed.error = "unknown option '" + a + "'";
    }
  }
  return parsed;
}

}  // namespace tools
