#pragma once
#include "Benchmarks.h"

namespace Benchmarks {
// The sales list report (xsbb.chm) over 10,000 rows: laid out into pages, and written as PDF.
QList<Benchmark> reportBenchmarks();
}
