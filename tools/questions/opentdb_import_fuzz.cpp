// An Open Trivia DB response as anything at all: the import never fails hard,
// and what it writes is question source that parses without an error.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/questions/opentdb_import.h"
#include "tools/questions/question_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string json(reinterpret_cast<const char*>(data), size);
  tools::OpenTdbImport import;
  tools::Problems problems;
  if (!tools::ImportOpenTdb(import, "fuzz.json", json, problems)) return 0;
  std::vector<tools::SourceQuestion> questions;
  tools::Problems parsed;
  tools::ParseQuestionSource("imported.txt", tools::OpenTdbHeader() + import.source, questions,
                             parsed);
  if (tools::HasErrors(parsed) || static_cast<int>(questions.size()) != import.imported) {
    std::abort();
  }
  return 0;
}
