#pragma once
#include "Benchmarks.h"

namespace Benchmarks {
// One keystroke in the purchase page's name box over a class of many or of
// very long names, in a data folder of its own.
QList<Benchmark> typedSearchBenchmarks();
}
