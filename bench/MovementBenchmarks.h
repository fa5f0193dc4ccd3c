#pragma once
#include "Benchmarks.h"

namespace Benchmarks {
// The sales lists, a sale added and a product code typed on the sales page,
// and a purchase query panel search.
QList<Benchmark> movementBenchmarks();
}
