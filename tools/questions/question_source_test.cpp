#include "tools/questions/question_source.h"

#include <gtest/gtest.h>

#include "tools/questions/question_bank.h"

namespace tools {
namespace {

struct Built {
  std::string bank;
  std::vector<std::string> errors, warnings;
};

Built Build(const std::vector<std::pair<std::string, std::string>>& sources) {
  std::vector<SourceQuestion> questions;
  Problems problems;
  for (const auto& [file, text] : sources) ParseQuestionSource(file, text, questions, problems);
  Built b;
  b.bank = BuildBank(questions, problems);
  for (const Problem& p : problems) {
    (p.severity == Severity::kError ? b.errors : b.warnings).push_back(FormatProblem(p));
  }
  return b;
}

Built Build(const std::string& text) {
  return Build({{"q.txt", text}});
}

std::string Block(const std::string& question) {
  return "Q: " + question + "\nA: one\n*B: two\nC: three\nD: four\n";
}

TEST(QuestionSource, WrapsGreedilyIntoPaddedRecords) {
  Built b = Build(
      "# a comment\n"
      "Q: What is the longest river flowing through Cairo and then into the Mediterranean?\n"
      "A: The Tigris\n*B: The Nile\nC: The Danube\nD: The Ganges\n");
  ASSERT_EQ(b.errors, std::vector<std::string>{});
  ASSERT_EQ(b.bank.size(), 2u + 205u);
  EXPECT_EQ(b.bank.substr(0, 2), std::string("\x01\x00", 2));
  EXPECT_EQ(b.bank.substr(2, 36), "What is the longest river flowing   ");
  EXPECT_EQ(b.bank.substr(38, 36), "through Cairo and then into the     ");
  EXPECT_EQ(b.bank.substr(74, 36), "Mediterranean?                      ");
  EXPECT_EQ(b.bank.substr(110, 24), "The Tigris              ");
  EXPECT_EQ(b.bank.substr(182, 24), "The Ganges              ");
  EXPECT_EQ(b.bank[206], 'B');
}

// Source -> bank -> listing -> bank gives the same bytes.
TEST(QuestionSource, ListingBuildsTheSameBank) {
  const std::string kSources[] = {
      Block("What is the longest river flowing through Cairo and then into the Mediterranean?"),
      "Q1:   Indented, and  two blanks\nQ3: last line only\nA:  leading blank\n*B: b\nC: c\nD: d\n",
      "Q1: Which line breaks\nQ2: here rather than\nQ3: where wrapping would?\n*A: a\nB: b\nC: "
      "c\nD: d\n",
      "Q: Température 20°, £5, ½, straße, α+π, ñ\nA: é\nB: ü\nC: °\n*D: \u00a0nbsp\u00a0\n",
      "Q: abcdefghij abcdefghij abcdefghij abc next\nA: 123456789012345678901234\n"
      "B: b\nC: c\n*D: d\n",
      "subject: Maths\nQ2: only the middle line\nA: a\nB: b\n*C: c\nD: d\nsource: us\nlicence: "
      "ours\n",
  };
  std::string all;
  for (const std::string& s : kSources) all += s + "\n";
  Built first = Build(all);
  ASSERT_EQ(first.errors, std::vector<std::string>{});
  std::string listing = ListBank("T.ANS", first.bank);
  Built second = Build({{"listing", listing}});
  ASSERT_EQ(second.errors, std::vector<std::string>{}) << listing;
  EXPECT_EQ(second.bank, first.bank) << listing;
  EXPECT_NE(listing.find("Q1:   Indented, and  two blanks\nQ2:\nQ3: last line only\n"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("Q: What is the longest river"), std::string::npos) << listing;
}

TEST(QuestionSource, ReportsEachErrorAtItsLine) {
  const std::string kLong =
      "This question has so many words in it that it cannot possibly be "
      "wrapped into three lines of thirty-six characters each";
  struct Case {
    std::string source;
    std::vector<std::string> errors;
  } cases[] = {
      {Block(kLong), {"q.txt:1: the question takes 4 lines of 36 characters; at most 3"}},
      {Block("Pneumonoultramicroscopicsilicovolcanoconiosis?"),
       {"q.txt:1: the word 'Pneumonoultramicrosc...' is longer than a line of 36 characters"}},
      {"Q: q\nA: a\n*B: 1234567890123456789012345\nC: c\nD: d\n",
       {"q.txt:3: answer B has 25 characters; at most 24"}},
      {"Q: q\nA: a\nB: b\nC: c\nD: d\n",
       {"q.txt:1: no answer is marked correct (a '*' before its letter)"}},
      {"Q: q\nA: a\n*B: b\nC: c\n*D: d\n",
       {"q.txt:5: a second answer marked correct (B at line 3)"}},
      {"Q: q\nA: a\n*B: b\nC: c\n", {"q.txt:1: answer D is missing"}},
      {"Q: q\n*A: a\nB:\nC: c\nD: d\n", {"q.txt:3: answer B is empty"}},
      {Block("What is the capital of France?") + "\n\n" + Block("what is the capital of  FRANCE"),
       {"q.txt:8: the same question as q.txt:1"}},
      {"Q: q\nA: 5 €\n*B: b\nC: c\nD: d\n", {"q.txt:2: A: '€' (U+20AC) has no CP437 form"}},
      {Block("Smile ☺"), {"q.txt:1: Q: '☺' (U+263A) is a control byte (1) in CP437"}},
      {"Q: q\nQ1: q\n*A: a\nB: b\nC: c\nD: d\n", {"q.txt:2: Q: and Q1:-Q3: in one question"}},
      {"Q1: 1234567890123456789012345678901234567\n*A: a\nB: b\nC: c\nD: d\n",
       {"q.txt:1: Q1: 37 characters; at most 36"}},
      {"Q:\n*A: a\nB: b\nC: c\nD: d\n", {"q.txt:1: the question is empty"}},
      {"*A: a\nB: b\nC: c\nD: d\n", {"q.txt:1: no question (Q: or Q1:-Q3:)"}},
      {"Q: q\nA: a\nA: b\n*B: b\nC: c\nD: d\n",
       {"q.txt:3: a second 'A:' in this question (first at line 2; a blank line ends a question)"}},
      {"Q: q\nAnswer: a\n",
       {"q.txt:2: unknown key 'Answer:' (Q:, Q1:-Q3:, A:-D:, subject:, source: or licence:)"}},
      {"Q: q\njust words\n",
       {"q.txt:2: expected 'KEY: text' (Q:, Q1:-Q3:, A:-D:, subject:, source: or licence:)"}},
      {"Q: q\nA: caf\xE9\n", {"q.txt:2: the line is not UTF-8"}},
      {"# nothing but a comment\n", {"no questions"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Build(c.source).errors, c.errors) << c.source;
  }
}

TEST(QuestionSource, DuplicatesAcrossSourcesNameBothFiles) {
  Built b = Build({{"one.txt", Block("Same?")}, {"two.txt", "\n# x\n" + Block("same")}});
  EXPECT_EQ(b.errors, std::vector<std::string>{"two.txt:3: the same question as one.txt:1"});
}

TEST(QuestionSource, CountsAboveSixHundredFailAndBelowFortyOneWarn) {
  auto many = [](int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += Block("Question number " + std::to_string(i)) + "\n";
    return text;
  };
  EXPECT_EQ(
      Build(many(601)).errors,
      std::vector<std::string>{"q.txt:3601: question 601: a bank holds at most 600 questions"});
  Built full = Build(many(600));
  EXPECT_TRUE(full.errors.empty() && full.warnings.empty());
  EXPECT_EQ(full.bank.size(), 2u + 600u * 205u);
  EXPECT_EQ(Build(many(41)).warnings, std::vector<std::string>{});
  EXPECT_EQ(Build(many(40)).warnings.size(), 1u);
  EXPECT_EQ(
      Build(many(39)).warnings,
      std::vector<std::string>{"warning: only 39 questions: a game of four players takes 40"});
}

TEST(QuestionSource, FileWideSettingsApplyToTheQuestionsAfterThem) {
  std::vector<SourceQuestion> q;
  Problems problems;
  ParseQuestionSource("q.txt",
                      Block("First?") + "\nsubject: Geography\nlicence: CC0\n\n" +
                          Block("Second?") + "\nsubject: History\n" + Block("Third?") +
                          "\nsubject:\n\n" + Block("Fourth?"),
                      q, problems);
  ASSERT_TRUE(problems.empty());
  ASSERT_EQ(q.size(), 4u);
  EXPECT_EQ(q[0].subject, "");
  EXPECT_EQ(q[1].subject, "Geography");
  EXPECT_EQ(q[1].licence, "CC0");
  EXPECT_EQ(q[2].subject, "History");  // its own line wins
  EXPECT_EQ(q[3].subject, "");         // cleared
  EXPECT_EQ(q[3].licence, "CC0");
  EXPECT_EQ(q[3].line, 25);
}

}  // namespace
}  // namespace tools
