#include "WorkbookOpenBenchmarks.h"

#include "SheetRows.h"
#include "WorkbookFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

namespace Benchmarks {

namespace {

struct Pair {
    QTemporaryDir folder;
    QString hostile;
    QString plain;
    bool plainRefused = false;
};

// The time to open path and read all its rows; stops the run unless it opens
// (or is refused) as expected.
qint64 openAll(const QString &path, bool refused)
{
    QElapsedTimer timer;
    timer.start();
    QString error;
    const std::unique_ptr<SheetRows> rows = SheetRows::open(path, &error);
    int count = 0;
    for (SheetRow row; rows && rows->next(&row);)
        ++count;
    const qint64 spent = timer.nsecsElapsed();
    if (bool(rows) == refused || (rows && (rows->problem() || count == 0)) || (!rows && error.isEmpty()))
        qFatal("%s: not %s as expected (%s)", qPrintable(path), refused ? "refused" : "read", qPrintable(error));
    return spent;
}

Benchmark pair(const QString &name, bool refused, const std::function<void(Pair &)> &write)
{
    auto files = std::make_shared<Pair>();
    return {name,
            [files, write] { write(*files); },
            [files, name, refused] {
                const qint64 hostile = openAll(files->hostile, refused);
                const qint64 plain = openAll(files->plain, files->plainRefused);
                std::fprintf(stderr, "%s: %.1f ms against %.1f ms for plain text, %.1f× (budget 4)\n", qPrintable(name),
                             hostile / 1e6, plain / 1e6, double(hostile) / double(plain));
            },
            {}};
}

Benchmark hostile(const QString &name, HostileWorkbook kind, const char *suffix, bool refused)
{
    return pair(name, refused, [kind, suffix](Pair &files) {
        files.hostile = files.folder.filePath(QStringLiteral("hostile.") + QLatin1String(suffix));
        files.plain = files.folder.filePath(QStringLiteral("plain.") + QLatin1String(suffix));
        writeHostileWorkbook(kind, files.hostile, files.plain);
    });
}

}

QList<Benchmark> workbookOpenBenchmarks()
{
    return {
        hostile(QStringLiteral("workbook-open-unclosed-attribute"), HostileWorkbook::UnclosedAttribute, "xlsx", true),
        hostile(QStringLiteral("workbook-open-unclosed-comment"), HostileWorkbook::UnclosedComment, "xlsx", true),
        hostile(QStringLiteral("workbook-open-long-format-xlsx"), HostileWorkbook::LongFormatXlsx, "xlsx", false),
        hostile(QStringLiteral("workbook-open-long-format-xls"), HostileWorkbook::LongFormatXls, "xls", false),
        // The fuzz seed: its sheet inflates to 98 M '"' in a tag, then an
        // attribute never closed up to just under the 128 MB bound; beside
        // the seed of 127 MB of plain text in an attribute never closed.
        // Both are refused once the row count has scanned them.
        pair(QStringLiteral("workbook-open-quote-run"), true, [](Pair &files) {
            files.hostile = files.folder.filePath(QStringLiteral("quote-run.xlsx"));
            files.plain = files.folder.filePath(QStringLiteral("unclosed-attribute.xlsx"));
            files.plainRefused = true;
            for (const QString &path : {files.hostile, files.plain})
                if (!QFile::copy(QStringLiteral(KAVANTO_FUZZ_CORPUS "/fuzz_xlsx/") + path.section(QLatin1Char('/'), -1),
                                 path))
                    qFatal("workbook-open-quote-run: %s is missing", qPrintable(path));
        })};
}

}
