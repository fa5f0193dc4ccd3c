#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// The named benchmarks of kavanto-bench run. Each has a setup (not timed) that
// opens the database and prepares what it needs, and a body that is timed.
namespace Benchmarks {

struct Benchmark {
    QString name;
    std::function<void()> setup;
    std::function<void()> body;
    std::function<void()> teardown;
};

QList<Benchmark> all();
QStringList names();

}
