// FindNumber over the question order's 600 single-precision slots, as a new
// order is drawn: the value in the last slot, and a value not there at all.
#include <benchmark/benchmark.h>

#include <array>

#include "console/search.h"

namespace {

std::array<float, 600> Slots() {
  std::array<float, 600> slots{};
  for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = static_cast<float>(i + 1);
  return slots;
}

void Search(benchmark::State& state, float value) {
  const std::array<float, 600> slots = Slots();
  const auto bytes = std::as_bytes(std::span(slots));
  for (auto _ : state) {
    int result = 0;
    float v = value;
    benchmark::DoNotOptimize(v);
    console::FindNumber(bytes, 0, 600, console::BytesOf(v), result, 0, 0, console::kSingleElements);
    benchmark::DoNotOptimize(result);
  }
}

void BM_FindNumberValueAtEnd(benchmark::State& state) {
  Search(state, 600.0f);
}
void BM_FindNumberAbsent(benchmark::State& state) {
  Search(state, 601.0f);
}

}  // namespace

BENCHMARK(BM_FindNumberValueAtEnd);
BENCHMARK(BM_FindNumberAbsent);
