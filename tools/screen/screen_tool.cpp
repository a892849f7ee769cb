#include "tools/screen/screen_tool.h"

#include "tools/common/arguments.h"
#include "tools/common/file_io.h"
#include "tools/common/problem.h"
#include "tools/screen/screen_image.h"
#include "tools/screen/screen_show.h"
#include "tools/screen/screen_source.h"

namespace tools {

namespace {

constexpr char kProgram[] = "torvanel-screen";
constexpr int kBadInput = 1;
constexpr int kBadUsage = 2;

int Usage(std::ostream& err, const std::string& what) {
  err << kProgram << ": " << what << "\n(torvanel-screen --help tells how to use it)\n";
  return kBadUsage;
}

int CannotDo(std::ostream& err, const std::string& what) {
  err << kProgram << ": " << what << '\n';
  return kBadInput;
}

int Build(const Arguments& a, std::ostream& out, std::ostream& err) {
  if (a.words.size() != 1) return Usage(err, "build takes one SOURCE");
  if (!a.Has("-o")) return Usage(err, "build needs -o IMAGE");
  std::string text, error;
  if (!ReadWholeFile(a.words[0], text, error)) return CannotDo(err, error);
  ScreenImage image;
  Problems problems;
  bool ok = ParseScreenSource(InputName(a.words[0]), text, image, problems);
  Report(problems, kProgram, err);
  if (!ok) return kBadInput;
  if (!WriteFileAtomically(a.Value("-o"), EncodeImage(image), error)) return CannotDo(err, error);
  out << a.Value("-o") << ": screen image written\n";
  return 0;
}

// Show and text: the image read as the game reads it, then put out.
int Read(const Arguments& a, bool asSource, std::ostream& out, std::ostream& err) {
  if (a.words.size() != 1) return Usage(err, "one IMAGE, please");
  if (!asSource && a.Has("-o")) return Usage(err, "show writes to the terminal only");
  std::string bytes, error;
  if (!ReadWholeFile(a.words[0], bytes, error)) return CannotDo(err, error);
  std::string name = InputName(a.words[0]);
  ScreenImage image;
  Problems problems;
  bool ok = DecodeImage(name, bytes, image, problems);
  Report(problems, kProgram, err);
  if (!ok) return kBadInput;
  std::string text = asSource ? WriteScreenSource(name, image) : ShowImage(image);
  if (!a.Has("-o")) {
    out << text;
    return 0;
  }
  if (!WriteFileAtomically(a.Value("-o"), text, error)) return CannotDo(err, error);
  return 0;
}

}  // namespace

int ScreenTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Arguments a = ParseArguments(args, {"-o"}, {});
  if (a.Has("--help") || (!a.words.empty() && a.words[0] == "help")) {
    out << kScreenUsage;
    return 0;
  }
  if (!a.error.empty()) return Usage(err, a.error);
  if (a.words.empty()) return Usage(err, "no command (build, show or text)");
  std::string command = a.words[0];
  a.words.erase(a.words.begin());
  if (command == "build") return Build(a, out, err);
  if (command == "show") return Read(a, false, out, err);
  if (command == "text") return Read(a, true, out, err);
  return Usage(err, "unknown command '" + command + "'");
}

}  // namespace tools
