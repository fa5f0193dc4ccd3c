#pragma once
#include "Benchmarks.h"

namespace Benchmarks {
// The valuation for one month and for all time, and the stock view as its
// page opens it.
QList<Benchmark> stockBenchmarks();
}
