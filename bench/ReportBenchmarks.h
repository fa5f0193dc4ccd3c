#pragma once
#include "Benchmarks.h"

namespace Benchmarks {
// The sales list report (xsbb.chm) over 10,000 rows: laid out into pages, and written as PDF.
// A sales slip (XSDJ.chm) of 148 rows written as PDF, its rows' texts at their
// own size, at the designer's largest (72 pt) and at the template file's bound.
QList<Benchmark> reportBenchmarks();
}
