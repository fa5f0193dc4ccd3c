#pragma once
#include "Benchmarks.h"

namespace Benchmarks {
// The purchase list shown with a 50 MB memo in one of its rows, in a data
// folder of its own.
QList<Benchmark> memoBenchmarks();
}
