#pragma once
#include "Benchmarks.h"

namespace Benchmarks {
// "floor": the per-product stock and valuation figures of this month worked
// out by a plain program, each movement table read once into a hash map. The
// pages' times are printed beside it.
Benchmark floorBenchmark();
}
