#include "tools/common/command.h"

#include "tools/common/file_io.h"

namespace tools {

int Command::Usage(const std::string& what) const {
  err << program << ": " << what << "\n(" << program << " --help tells how to use it)\n";
  return kBadUsage;
}

int Command::CannotDo(const std::string& what) const {
  err << program << ": " << what << '\n';
  return kBadInput;
}

int Command::Emit(const Arguments& a, const std::string& text) const {
  if (!a.Has("-o")) {
    out << text;
    return 0;
  }
  std::string error;
  if (!WriteFileAtomically(a.Value("-o"), text, error)) return CannotDo(error);
  return 0;
}

}  // namespace tools
