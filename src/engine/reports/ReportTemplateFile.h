#pragma once
#include "ReportTemplate.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The template file: our own JSON format, in files named as the program knows
// them ("XSDJ.chm"). A file that cannot be parsed is refused with its name and
// the reason, and is never written over by anything but an explicit save.
//
//   {"kavantoReport": 1,
//    "pages": [{"paper": "A4", "width": 210, "height": 297, "landscape": false,
//               "margins": [10, 10, 10, 10],
//               "bands": [{"kind": "masterData", "name": "MasterData1", "height": 6,
//                          "dataSet": "RMDBDataSet1",
//                          "objects": [{"type": "text", "name": "Memo1", "x": 0, "y": 0,
//                                       "width": 30, "height": 6,
//                                       "text": "[RMDBDataSet1.\"商品名称\"]", ...}]}]}]}
//
// Lengths are millimetres. Properties at their default value are left out.
namespace ReportTemplateFile {

// A template is a few hundred kilobytes with its images; a file above this is
// refused by name unread.
constexpr qint64 kMaxFileSize = 100LL * 1024 * 1024;

struct LoadResult {
    std::optional<ReportTemplate> report;
    bool missing = false; // the file does not exist
    QString error;        // why it was refused, with the file's name
};

LoadResult load(const QString &path);

// The template as JSON text, and back. The error names what is wrong and
// where (line of a syntax error, page and band of a bad value).
QByteArray toJson(const ReportTemplate &report);
std::optional<ReportTemplate> fromJson(const QByteArray &json, QString *error);

// Writes the template over path through FileReplace: into a scratch file
// beside the real file (a link is followed to its target, which stays a link),
// flushed, then renamed over it, keeping the file's mode (a new file is private
// to the user); a file of another user is refused. When any step fails the old
// file is as it was and the error says why.
bool save(const ReportTemplate &report, const QString &path, QString *error);

}
