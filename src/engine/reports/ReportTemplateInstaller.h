#pragma once
#include <QString>
#include <QStringList>

// The default templates ship inside the program (Qt resources under
// ":/reports/templates/") and are copied into the data folder when missing.
// A file already there, whether the user changed it or it cannot be read,
// is never written over.
namespace ReportTemplateInstaller {

// The resource path of a default template ("" when there is none of that name).
QString defaultTemplate(const QString &fileName);

// Copies every missing default template into folder (the data folder when
// empty); returns the names copied. A copy is private to the user.
QStringList installMissing(const QString &folder = {});
}
