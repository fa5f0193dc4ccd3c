#pragma once
#include "Benchmarks.h"

namespace Benchmarks {
// The year list, the sales statistics, the final profit summary and the
// commission table as their pages run them, and opening and closing the file.
QList<Benchmark> pageBenchmarks();
}
