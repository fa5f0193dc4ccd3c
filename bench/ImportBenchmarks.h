#pragma once
#include "Benchmarks.h"

namespace Benchmarks {
// import-xlsx-50k, import-xls-50k: 50,000 purchase rows through the import
// window, as the user runs it.
QList<Benchmark> importBenchmarks();
}
