// Runs torvanel-sim as its own process in a fresh temporary directory, with
// small data files made by the test, and keeps everything it wrote.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/sim_run.h"

namespace simproc {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline void Put16(std::string& s, int v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}

// A screen image of `attr` blanks with `label` at `row`, column 1, in 0x1E.
inline std::string ScreenImage(const std::string& label, int row, int attr, int length = 4000) {
  std::string cells;
  for (int cell = 0; cell < 2000; ++cell) {
    int r = cell / 80 + 1, c = cell % 80;
    bool inLabel = r == row && c < static_cast<int>(label.size());
    cells += inLabel ? label[static_cast<std::size_t>(c)] : ' ';
    cells += static_cast<char>(inLabel ? 0x1E : attr);
  }
  std::string image(1, static_cast<char>(253));
  Put16(image, 0xB800);
  Put16(image, 0);
  Put16(image, length);
  return image + cells;
}

// A bank of `count` records whose first line names the record.
inline std::string Bank(int count) {
  std::string bank;
  Put16(bank, count);
  for (int q = 1; q <= count; ++q) {
    auto field = [](std::string text, std::size_t width) {
      text.resize(width, ' ');
      return text;
    };
    bank += field("Question " + std::to_string(q), 36) + field("", 36) + field("", 36);
    for (char a = 'A'; a <= 'D'; ++a) bank += field(std::string("Answer ") + a, 24);
    bank += 'A';
  }
  return bank;
}

inline std::string IdentityOrder(int count) {
  std::string order;
  for (int i = 1; i <= count; ++i) {
    float f = static_cast<float>(i);
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int b = 0; b < 4; ++b) order += static_cast<char>((bits >> (8 * b)) & 0xFF);
  }
  return order;
}

struct Outcome {
  int status = -1;
  std::vector<simrun::Screen> screens;  // the last is the final screen
  std::string sound;
  std::string errors;
  const simrun::Screen& Final() const {
    static const simrun::Screen kNone{"", std::vector<std::string>(25, std::string(80, ' ')),
                                      std::vector<std::string>(25, std::string(160, '0'))};
    return screens.empty() ? kNone : screens.back();
  }
};

// A fresh directory with a whole set of data files (the images, a bank of
// `questions`, its identity order and position 1), removed afterwards.
class DataDir {
 public:
  explicit DataDir(int questions = 3) {
    std::string pattern = (fs::temp_directory_path() / "torvanel-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    Write("TORVANEL.SCR", ScreenImage("GAME SCREEN", 1, 0x17));
    Write("TORVANEL.OPN", ScreenImage("OPENING SCREEN", 12, 0x71));
    Write("TORVANEL.ANS", Bank(questions));
    Write("TORVANEL.QUE", IdentityOrder(questions));
    std::string position;
    Put16(position, 1);
    Write("TORVANEL.CFG", position);
  }
  ~DataDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  DataDir(const DataDir&) = delete;
  DataDir& operator=(const DataDir&) = delete;

  const fs::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const {
    WriteAll(path_ / name, bytes);
  }
  void Remove(const std::string& name) const { fs::remove(path_ / name); }
  std::string Read(const std::string& name) const { return ReadAll(path_ / name); }

  // Runs torvanel-sim here with a key script and the words of a command line.
  Outcome Run(const std::string& keys, const std::vector<std::string>& words = {},
              const std::vector<std::string>& options = {}) const {
    WriteAll(path_ / "keys", keys);
    std::string command = "cd '" + path_.string() +
                          "' && '" TORVANEL_SIM "' --attrs --keys keys --out screens --sound sound";
    for (const std::string& o : options) command += " " + o;
    command += " --";
    for (const std::string& w : words) command += " '" + w + "'";
    command += " 2>errors";
    int raw = std::system(command.c_str());
    Outcome out;
    out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    out.screens = simrun::SplitScreens(ReadAll(path_ / "screens"), {});
    out.sound = ReadAll(path_ / "sound");
    out.errors = ReadAll(path_ / "errors");
    EXPECT_FALSE(out.screens.empty()) << out.errors;
    return out;
  }

 private:
  fs::path path_;
};

}  // namespace simproc
