#pragma once

// Shared by the benchmark files: the database of --home opened with message
// boxes silenced, and closed again.
namespace Benchmarks {
void openDatabase();
void closeDatabase();
}
