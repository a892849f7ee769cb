// A question source as anything at all: parsing never fails hard, and a
// source that builds gives a bank that passes the check and lists back to a
// source building the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/questions/question_bank.h"
#include "tools/questions/question_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<tools::SourceQuestion> questions;
  tools::Problems problems;
  tools::ParseQuestionSource("fuzz.txt", text, questions, problems);
  if (tools::HasErrors(problems) || questions.empty()) return 0;
  const std::string bank = tools::BuildBank(questions, problems);
  if (tools::HasErrors(problems)) return 0;
  if (tools::HasErrors(tools::CheckBank("bank", bank))) std::abort();

  std::vector<tools::SourceQuestion> again;
  tools::Problems more;
  tools::ParseQuestionSource("listed.txt", tools::ListBank("bank", bank), again, more);
  if (tools::HasErrors(more) || tools::BuildBank(again, more) != bank) std::abort();
  return 0;
}
