#include "Benchmarks.h"

#include "TFrmdataconn.h"

namespace Benchmarks {

namespace {
void openDatabase()
{
    if (!TFrmdataconn::instance()->OpenDatabase())
        qFatal("cannot open the database");
}

void closeDatabase()
{
    TFrmdataconn::instance()->CloseDatabase();
}
}

QList<Benchmark> all()
{
    QList<Benchmark> list;
    Q_UNUSED(openDatabase);
    Q_UNUSED(closeDatabase);
    return list;
}

QStringList names()
{
    QStringList out;
    for (const Benchmark &b : all())
        out << b.name;
    return out;
}

}
