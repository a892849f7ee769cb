#include "tools/questions/questions_tool.h"

#include "tools/common/arguments.h"
#include "tools/common/file_io.h"
#include "tools/common/problem.h"
#include "tools/questions/opentdb_import.h"
#include "tools/questions/question_bank.h"
#include "tools/questions/question_source.h"

namespace tools {

namespace {

constexpr char kProgram[] = "torvanel-questions";
constexpr int kBadInput = 1;
constexpr int kBadUsage = 2;

int Usage(std::ostream& err, const std::string& what) {
  err << kProgram << ": " << what << "\n(torvanel-questions --help tells how to use it)\n";
  return kBadUsage;
}

int CannotDo(std::ostream& err, const std::string& what) {
  err << kProgram << ": " << what << '\n';
  return kBadInput;
}

// Standard output, or the file of -o written whole.
int Emit(const Arguments& a, const std::string& text, std::ostream& out, std::ostream& err) {
  if (!a.Has("-o")) {
    out << text;
    return 0;
  }
  std::string error;
  if (!WriteFileAtomically(a.Value("-o"), text, error)) return CannotDo(err, error);
  return 0;
}

int Build(const Arguments& a, std::ostream& out, std::ostream& err) {
  if (a.words.empty()) return Usage(err, "build needs at least one SOURCE");
  if (!a.Has("-o")) return Usage(err, "build needs -o TORVANEL.ANS");
  std::vector<SourceQuestion> questions;
  Problems problems;
  for (const std::string& path : a.words) {
    std::string text, error;
    if (!ReadWholeFile(path, text, error)) return CannotDo(err, error);
    ParseQuestionSource(InputName(path), text, questions, problems);
  }
  std::string bank = BuildBank(questions, problems);
  Report(problems, kProgram, err);
  if (HasErrors(problems)) return kBadInput;
  std::string error;
  if (!WriteFileAtomically(a.Value("-o"), bank, error)) return CannotDo(err, error);
  out << a.Value("-o") << ": " << questions.size() << " questions\n";
  return 0;
}

int List(const Arguments& a, std::ostream& out, std::ostream& err) {
  if (a.words.size() != 1) return Usage(err, "list takes one bank");
  std::string bank, error;
  if (!ReadWholeFile(a.words[0], bank, error)) return CannotDo(err, error);
  std::string name = InputName(a.words[0]);
  Problems problems = CheckBank(name, bank);
  if (HasErrors(problems)) {
    Report(problems, kProgram, err);
    return CannotDo(err, name + ": not listed: the bank does not pass check");
  }
  return Emit(a, ListBank(name, bank), out, err);
}

int Check(const Arguments& a, std::ostream& out, std::ostream& err) {
  if (a.words.empty()) return Usage(err, "check needs at least one bank");
  int status = 0;
  for (const std::string& path : a.words) {
    std::string bank, error;
    if (!ReadWholeFile(path, bank, error)) {
      status = CannotDo(err, error);
      continue;
    }
    std::string name = InputName(path);
    Problems problems = CheckBank(name, bank);
    Report(problems, kProgram, err);
    if (HasErrors(problems)) {
      status = kBadInput;
    } else {
      out << name << ": " << BankCount(bank) << " questions, no problems\n";
    }
  }
  return status;
}

int Import(const Arguments& a, std::ostream& out, std::ostream& err) {
  if (a.words.empty()) return Usage(err, "import-opentdb needs at least one FILE.json");
  OpenTdbImport import;
  std::string encoding = a.Has("--encoding") ? a.Value("--encoding") : "auto";
  if (encoding == "html") {
    import.encoding = OpenTdbEncoding::kHtml;
  } else if (encoding == "url3986") {
    import.encoding = OpenTdbEncoding::kUrl3986;
  } else if (encoding == "base64") {
    import.encoding = OpenTdbEncoding::kBase64;
  } else if (encoding != "auto") {
    return Usage(err, "unknown encoding '" + encoding + "' (auto, html, url3986 or base64)");
  }
  Problems problems;
  for (const std::string& path : a.words) {
    std::string json, error;
    if (!ReadWholeFile(path, json, error)) return CannotDo(err, error);
    ImportOpenTdb(import, InputName(path), json, problems);
  }
  Report(problems, kProgram, err);
  if (HasErrors(problems)) return kBadInput;
  err << kProgram << ": " << import.imported << " questions imported, " << import.skipped
      << " skipped\n";
  if (import.imported == 0) return CannotDo(err, "no question could be imported");
  return Emit(a, OpenTdbHeader() + import.source, out, err);
}

}  // namespace

int QuestionsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Arguments a = ParseArguments(args, {"-o", "--encoding"}, {});
  if (a.Has("--help") || (!a.words.empty() && a.words[0] == "help")) {
    out << kQuestionsUsage;
    return 0;
  }
  if (!a.error.empty()) return Usage(err, a.error);
  if (a.words.empty()) return Usage(err, "no command (build, list, check or import-opentdb)");
  std::string command = a.words[0];
  a.words.erase(a.words.begin());
  if (command != "import-opentdb" && a.Has("--encoding")) {
    return Usage(err, "--encoding belongs to import-opentdb");
  }
  if (command == "check" && a.Has("-o")) return Usage(err, "check writes no file");
  if (command == "build") return Build(a, out, err);
  if (command == "list") return List(a, out, err);
  if (command == "check") return Check(a, out, err);
  if (command == "import-opentdb") return Import(a, out, err);
  return Usage(err, "unknown command '" + command + "'");
}

}  // namespace tools
