// The two hot paths of a turn: showing a whole stored screen, and one step of
// the score count-up.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <sstream>

#include "console/machine.h"
#include "console/number_format.h"
#include "console/screen.h"
#include "host/sim/sim_host.h"

namespace {

void FreshMachine() {
  static std::ostringstream screens;
  sim::Options options;
  options.screens = &screens;
  sim::Begin(options);
}

void BM_RestoreBlockFullScreen(benchmark::State& state) {
  FreshMachine();
  std::array<std::uint8_t, console::kScreenBytes> image{};
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
  for (auto _ : state) {
    console::RestoreBlock(1, 1, 25, 80, image);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RestoreBlockFullScreen);

void BM_PutNumberAtScore(benchmark::State& state) {
  FreshMachine();
  const std::string texts[] = {console::NumberText(250), console::NumberText(10000)};
  std::size_t i = 0;
  for (auto _ : state) {
    console::PutNumberAt(texts[i++ & 1], "##,###", 14, 14, -1, 21, 19);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PutNumberAtScore);

}  // namespace
