#pragma once
#include "Benchmarks.h"

namespace Benchmarks {
// The sales lists, a sale added and a product code typed on the sales page,
// and the query panel searches.
QList<Benchmark> movementBenchmarks();
}
