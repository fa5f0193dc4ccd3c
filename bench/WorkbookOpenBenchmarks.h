#pragma once
#include "Benchmarks.h"

namespace Benchmarks {
// workbook-open-*: the workbooks built to cost a reader far more than their
// size (an attribute or a comment never closed, one long number format for
// every cell format, a 98 M run of quotes) opened beside a workbook of about
// their size holding plain text, each refused or read as the tests expect.
// Its line on stderr gives both times and their ratio (budget 4).
QList<Benchmark> workbookOpenBenchmarks();
}
