#pragma once
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a private data folder for the run (KAVANTO_HOME),
// the Qt application the program's code expects (offscreen), and the input
// written to the file the program would read.
namespace FuzzSupport {

// Once per run: the data folder and, with gui, a QApplication (widgets) on the
// offscreen platform; without, a QCoreApplication. Messages go to the log.
void start(bool gui);

// The run's data folder.
QString home();

// Writes the bytes over path (made private, folders created); aborts on failure,
// since a target that cannot write its input tests nothing.
void writeFile(const QString &path, const uint8_t *data, size_t size);

}
