#pragma once
#include <QString>

// A PDF's text as pdftotext lays it out (pages separated by form feeds), so a
// test can check what a reader of the print sees; empty when pdftotext is not
// installed or fails.
QString pdfText(const QString &path);
