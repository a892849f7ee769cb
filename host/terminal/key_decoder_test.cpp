#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_names.h"
#include "host/terminal/terminfo.h"

namespace terminal {
namespace {

using console::Key;

// A read of the terminal: its bytes and when they came (ms).
struct Read {
  std::string bytes;
  KeyDecoder::Millis at;
};

std::vector<Key> Decode(TerminalFamily family, const std::vector<Read>& reads,
                        KeyDecoder::Millis settleAt) {
  KeyDecoder decoder(BuiltInSequences(family));
  std::vector<Key> keys;
  for (const Read& r : reads) {
    for (Key k : decoder.Feed(r.bytes, r.at)) keys.push_back(k);
  }
  for (Key k : decoder.Timeout(settleAt)) keys.push_back(k);
  return keys;
}

Key Named(const char* name) {
  return *console::NamedKey(name);
}
Key Char(unsigned char c, unsigned char scan) {
  return Key{c, scan};
}

std::string Show(const std::vector<Key>& keys) {
  std::string s;
  for (Key k : keys) s += "(" + std::to_string(k.ch) + "," + std::to_string(k.scan) + ")";
  return s;
}

struct Case {
  const char* what;
  TerminalFamily family;
  std::vector<Read> reads;
  KeyDecoder::Millis settleAt;
  std::vector<Key> keys;
};

constexpr auto kXterm = TerminalFamily::kXterm;
constexpr auto kRxvt = TerminalFamily::kRxvt;
constexpr auto kLinux = TerminalFamily::kLinux;
constexpr auto kScreen = TerminalFamily::kScreen;

TEST(KeyDecoder, DecodesEachFamilysKeysWithTheirTimes) {
  const std::vector<Case> cases = {
      // Plain bytes.
      {"letters and digits", kXterm, {{"aZ5", 0}}, 0, {Char('a', 30), Char('Z', 44), Char('5', 6)}},
      {"Enter, Tab, Space",
       kXterm,
       {{"\r\t ", 0}},
       0,
       {Named("Enter"), Named("Tab"), Named("Space")}},
      {"Backspace as DEL and as ^H",
       kXterm,
       {{"\x7f\b", 0}},
       0,
       {Named("Backspace"), Named("Backspace")}},
      // Escape and its delay.
      {"lone Esc before its delay", kXterm, {{"\x1b", 0}}, 49, {}},
      {"lone Esc at its delay", kXterm, {{"\x1b", 0}}, 50, {Named("Esc")}},
      {"Esc, then a letter after the delay",
       kXterm,
       {{"\x1b", 0}, {"n", 60}},
       60,
       {Named("Esc"), Char('n', 49)}},
      {"Alt+N: Esc and n at once", kXterm, {{"\x1bn", 0}}, 0, {Named("AltN")}},
      {"Alt+N: Esc, n within the delay", kXterm, {{"\x1b", 0}, {"N", 20}}, 20, {Named("AltN")}},
      {"Esc Esc", kXterm, {{"\x1b\x1b", 0}}, 50, {Named("Esc"), Named("Esc")}},
      {"ESC O alone is Alt+O", kXterm, {{"\x1bO", 0}}, 50, {Named("AltO")}},
      // Sequences split, broken off, unknown.
      {"split over two reads", kXterm, {{"\x1b[", 0}, {"A", 10}}, 10, {Named("Up")}},
      {"split inside the parameters",
       kXterm,
       {{"\x1b[1;", 0}, {"5C", 30}},
       30,
       {Named("CtrlRight")}},
      {"stopped half-way: dropped whole", kXterm, {{"\x1b[1;5", 0}}, 50, {}},
      {"ESC [ alone: dropped, no Esc", kXterm, {{"\x1b[", 0}}, 50, {}},
      {"half an SS3 key then a letter late",
       kXterm,
       {{"\x1b[2", 0}, {"x", 80}},
       80,
       {Char('x', 45)}},
      {"unknown CSI dropped", kXterm, {{"\x1b[200~x", 0}}, 0, {Char('x', 45)}},
      {"mouse report dropped", kXterm, {{"\x1b[<0;3;4Mq", 0}}, 0, {Char('q', 16)}},
      {"Alt+arrow: no PC key", kXterm, {{"\x1b[1;3A", 0}}, 0, {}},
      {"two keys in one read", kXterm, {{"\x1bOP\x1bOQ", 0}}, 0, {Named("F1"), Named("F2")}},
      // xterm-like.
      {"xterm F1 F4 F5 F10",
       kXterm,
       {{"\x1bOP\x1bOS\x1b[15~\x1b[21~", 0}},
       0,
       {Named("F1"), Named("F4"), Named("F5"), Named("F10")}},
      {"xterm cursor keys, both modes",
       kXterm,
       {{"\x1b[A\x1bOB\x1b[C\x1bOD", 0}},
       0,
       {Named("Up"), Named("Down"), Named("Right"), Named("Left")}},
      {"xterm Home End",
       kXterm,
       {{"\x1b[H\x1bOF\x1b[1~\x1b[4~", 0}},
       0,
       {Named("Home"), Named("End"), Named("Home"), Named("End")}},
      {"xterm editing keys",
       kXterm,
       {{"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", 0}},
       0,
       {Named("Ins"), Named("Del"), Named("PgUp"), Named("PgDn")}},
      {"xterm Ctrl keys",
       kXterm,
       {{"\x1b[1;5D\x1b[1;5C\x1b[1;5F", 0}},
       0,
       {Named("CtrlLeft"), Named("CtrlRight"), Named("CtrlEnd")}},
      {"xterm Shift+Tab, Shift+Up",
       kXterm,
       {{"\x1b[Z\x1b[1;2A", 0}},
       0,
       {Named("BackTab"), Named("Up")}},
      {"xterm Shift+F1, Ctrl+F5, Alt+F2",
       kXterm,
       {{"\x1b[1;2P\x1b[15;5~\x1b[1;3Q", 0}},
       0,
       {Key{0, 84}, Key{0, 98}, Key{0, 105}}},
      {"xterm keypad Enter and 5",
       kXterm,
       {{"\x1bOM\x1bOu", 0}},
       0,
       {Named("Enter"), Char('5', 6)}},
      {"xterm F11 has no PC key", kXterm, {{"\x1b[23~", 0}}, 0, {}},
      // rxvt.
      {"rxvt F1 F10", kRxvt, {{"\x1b[11~\x1b[21~", 0}}, 0, {Named("F1"), Named("F10")}},
      {"rxvt Home End", kRxvt, {{"\x1b[7~\x1b[8~", 0}}, 0, {Named("Home"), Named("End")}},
      {"rxvt Ctrl keys",
       kRxvt,
       {{"\x1bOd\x1bOc\x1b[8^", 0}},
       0,
       {Named("CtrlLeft"), Named("CtrlRight"), Named("CtrlEnd")}},
      {"rxvt Shift keys",
       kRxvt,
       {{"\x1b[a\x1b[7$\x1b[23~", 0}},
       0,
       {Named("Up"), Named("Home"), Key{0, 84}}},
      // Linux console.
      {"linux F1 F5 F6",
       kLinux,
       {{"\x1b[[A\x1b[[E\x1b[17~", 0}},
       0,
       {Named("F1"), Named("F5"), Named("F6")}},
      {"linux F1 split", kLinux, {{"\x1b[[", 0}, {"A", 5}}, 5, {Named("F1")}},
      {"linux Home End Shift+Tab",
       kLinux,
       {{"\x1b[1~\x1b[4~\x1b\t", 0}},
       0,
       {Named("Home"), Named("End"), Named("BackTab")}},
      // screen and tmux.
      {"tmux F1 Home End",
       kScreen,
       {{"\x1bOP\x1b[1~\x1b[4~", 0}},
       0,
       {Named("F1"), Named("Home"), Named("End")}},
      {"tmux Ctrl keys",
       kScreen,
       {{"\x1b[1;5D\x1b[1;5F", 0}},
       0,
       {Named("CtrlLeft"), Named("CtrlEnd")}},
      // UTF-8.
      {"UTF-8 letters to CP437",
       kXterm,
       {{"\xc3\xa9\xc3\xbc\xc2\xa3", 0}},
       0,
       {Char(130, 0), Char(129, 0), Char(156, 0)}},
      {"UTF-8 split over reads", kXterm, {{"\xc3", 0}, {"\xa9", 5}}, 5, {Char(130, 0)}},
      {"UTF-8 half a character dropped", kXterm, {{"\xe2\x82", 0}}, 50, {}},
      {"no CP437 form: dropped", kXterm, {{"\xe2\x82\xac", 0}}, 0, {}},
      {"glyph of a control byte: dropped", kXterm, {{"\xe2\x98\xba", 0}}, 0, {}},
      {"stray continuation byte dropped", kXterm, {{"\x80x", 0}}, 0, {Char('x', 45)}},
      {"Alt and a UTF-8 letter: no PC key", kXterm, {{"\x1b\xc3\xa9", 0}}, 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(Decode(c.family, c.reads, c.settleAt)), Show(c.keys)) << c.what;
  }
}

TEST(KeyDecoder, DeadlineIsTheDelayAfterTheFirstWaitingByte) {
  KeyDecoder decoder(BuiltInSequences(kXterm), 80);
  EXPECT_FALSE(decoder.Deadline());
  decoder.Feed("\x1b[", 100);
  decoder.Feed("1", 130);
  EXPECT_EQ(decoder.Deadline(), 180);
  EXPECT_TRUE(decoder.Timeout(179).empty());
  EXPECT_TRUE(decoder.Timeout(180).empty());  // dropped whole
  EXPECT_FALSE(decoder.Deadline());
}

// Every key terminfo lists for the common terminals decodes to its PC key,
// with the family's built-in table alone and with terminfo's entries added.
TEST(KeyDecoder, TerminfoKeysOfEachFamily) {
  for (const char* term : {"xterm-256color", "rxvt-unicode", "linux", "screen", "tmux-256color"}) {
    TermInfo info;
    std::string problem;
    if (!LoadTermInfo(term, -1, info, problem)) {
      ADD_FAILURE() << term << ": " << problem;
      continue;
    }
    std::vector<KeySequence> builtIn = BuiltInSequences(FamilyOfTerm(term));
    std::vector<KeySequence> merged = builtIn;
    MergeSequences(merged, info.keys);
    EXPECT_GE(info.keys.size(), 19u) << term;
    for (const KeySequence& k : info.keys) {
      for (const auto* table : {&builtIn, &merged}) {
        KeyDecoder decoder(*table);
        std::vector<Key> keys = decoder.Feed(k.bytes, 0);
        for (Key more : decoder.Timeout(100)) keys.push_back(more);
        EXPECT_EQ(Show(keys), Show({k.key}))
            << term << (table == &builtIn ? " built-in" : " merged");
      }
    }
  }
}

}  // namespace
}  // namespace terminal
