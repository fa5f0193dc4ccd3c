// kavanto-bench: the benchmark data generator and runner.
//   kavanto-bench generate --home DIR --sales N --purchases M --products P
//   kavanto-bench run --home DIR [NAME...]
// "run" prints one line per benchmark: NAME seconds=<median of 5> rss_mb=<peak>,
// and floor=<seconds / the floor benchmark's seconds of the same run> (floor
// runs first in every run). Each benchmark runs in a child process of its own
// so its peak memory is its own.
#include "Benchmarks.h"
#include "Generator.h"
#include "LargeBlocks.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Runs inside a child process. It finds the benchmark by name, calls setup once, times five body
// runs and calls teardown once, outside the timing.
int runOne(const QString &name)
{
    for (const Benchmarks::Benchmark &b : Benchmarks::all()) {
        if (b.name != name)
            continue;
        if (b.setup)
            b.setup();
        QList<double> seconds;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer timer;
            timer.start();
            b.body();
            seconds << timer.nsecsElapsed() / 1e9;
        }
        if (b.teardown)
            b.teardown();
        std::sort(seconds.begin(), seconds.end());
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // After sorting, index 2 of the five times is the median. ru_maxrss is divided by 1024,
        // treating it as kilobytes, as Linux reports it.
        std::printf("%s seconds=%.4f rss_mb=%.1f\n", qPrintable(name), seconds.at(2), usage.ru_maxrss / 1024.0);
        std::fflush(stdout);
        return 0;
    }
    // An unknown name exits with status 2, which the parent folds into its own status.
    std::fprintf(stderr, "unknown benchmark %s; known: %s\n", qPrintable(name),
                 qPrintable(Benchmarks::names().join(QLatin1Char(' '))));
    return 2;
}

}

int main(int argc, char *argv[])
{
    // As the program itself runs.
    LargeBlocks::giveBackWhenFreed();
    // Offscreen is set only when QT_QPA_PLATFORM is unset, so a platform the caller chose is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument("command", "generate, run");
    parser.addOption({"home", "data folder", "DIR"});
    parser.addOption({"sales", "sales rows", "N", "0"});
    parser.addOption({"purchases", "purchase rows", "M", "0"});
    parser.addOption({"products", "products", "P", "100"});
    parser.addOption({"one", "run one benchmark in this process", "NAME"});
    parser.addHelpOption();
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const QString home = parser.value("home");
    if (args.isEmpty() || home.isEmpty()) {
        parser.showHelp(2);
    }
    if (args.first() == QLatin1String("generate")) {
        Generator::Sizes sizes{parser.value("sales").toInt(), parser.value("purchases").toInt(),
                               parser.value("products").toInt()};
        return Generator::generate(home, sizes) ? 0 : 1;
    }
    if (args.first() == QLatin1String("run")) {
        // An absolute path stays valid whatever the working directory. The children inherit it and
        // get the same folder again through --home.
        qputenv("KAVANTO_HOME", QFile::encodeName(QDir(home).absolutePath()));
        if (parser.isSet("one"))
            return runOne(parser.value("one"));
        QStringList wanted = args.mid(1);
        if (wanted.isEmpty())
            wanted = Benchmarks::names();
        // Dropping every "floor" from the list and then putting one at the front means
        // floorSeconds is known before any other benchmark's line is printed.
        wanted.removeAll(QStringLiteral("floor"));
        wanted.prepend(QStringLiteral("floor"));
        int status = 0;
        double floorSeconds = 0;
        for (const QString &name : wanted) {
            QProcess child;
            // The child's stderr passes straight through, while its stdout is captured for
            // parsing.
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {"run", "--home", home, "--one", name});
            child.waitForFinished(-1);
            // Exit codes are ORed together, so a child failing with 1 and another with 2 give 3.
            status |= child.exitCode();
            QString line = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
            const qsizetype at = line.indexOf(QLatin1String("seconds="));
            // From "stock-view seconds=0.1234 rss_mb=80.0", the text after "seconds=" up to the
            // first space gives 0.1234. A line without "seconds=" gives 0.
            const double seconds = at < 0 ? 0 : line.mid(at + 8).section(QLatin1Char(' '), 0, 0).toDouble();
            // A ratio is added only when both times are positive: floor 0.05 and a benchmark at
            // 0.2 give floor=4.00.
            if (name == QLatin1String("floor"))
                floorSeconds = seconds;
            else if (floorSeconds > 0 && seconds > 0)
                line += QStringLiteral(" floor=%1").arg(seconds / floorSeconds, 0, 'f', 2);
            if (!line.isEmpty())
                std::printf("%s\n", qPrintable(line));
            std::fflush(stdout);
        }
        return status;
    }
    parser.showHelp(2);
}
