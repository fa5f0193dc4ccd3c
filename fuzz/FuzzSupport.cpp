/*
 * Prepares a fuzzing process. start runs once per process: it selects the offscreen platform,
 * silences Qt logging, creates a QApplication or a QCoreApplication, and exports a fresh temporary
 * folder as KAVANTO_HOME. home returns that folder's path and needs start to have run first.
 * writeFile stores fuzzer bytes at a path, creating its parent folders, and aborts if the write
 * fails.
 */
#include "FuzzSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

namespace {
QTemporaryDir *g_home = nullptr;
}

void start(bool gui)
{
    // Later calls return here, so the first call's gui flag decides which application object
    // exists.
    if (g_home)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The log of a refused file on every input would drown the fuzzer's own.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false;*.info=false");
    // These are static because Qt requires argc and argv to stay valid for as long as the
    // application object lives.
    static int argc = 1;
    static char name[] = "kavanto-fuzz";
    static char *argv[] = {name, nullptr};
    if (gui)
        new QApplication(argc, argv);
    else
        new QCoreApplication(argc, argv);
    g_home = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/kavanto-fuzz-XXXXXX"));
    if (!g_home->isValid()) {
        std::fprintf(stderr, "no scratch folder\n");
        std::abort();
    }
    qputenv("KAVANTO_HOME", g_home->path().toUtf8());
    // The folder goes when the run ends, whichever way it ends.
    std::atexit([] { delete g_home; });
}

QString home()
{
    return g_home->path();
}

void writeFile(const QString &path, const uint8_t *data, size_t size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

}
