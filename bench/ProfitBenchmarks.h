#pragma once
#include "Benchmarks.h"

namespace Benchmarks {
// The customer and employee profit pages as F6 and F7 run them, and the
// customers' debt window as it opens, each with its first row's "+" opened.
QList<Benchmark> profitBenchmarks();
}
