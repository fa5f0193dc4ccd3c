#pragma once
#include "Benchmarks.h"

namespace Benchmarks {
// Group SMS "全部选中" over 100,000 customers, in a data folder of its own.
QList<Benchmark> smsBenchmarks();
}
