#pragma once
#include "ReportTextFit.h"

// The text fit as it was first written, kept as the tests' oracle: every half
// point from the object's size down is measured in turn, and the first that
// fits is taken. ReportTextFit::fit must choose exactly what this chooses.
namespace SteppedTextFit {

ReportTextFit::Fit fit(const ReportObject &object, const QSizeF &boxMm, const QString &text);

// Whether two fits set the text alike: size, font, flags, room needed, fitting.
bool same(const ReportTextFit::Fit &a, const ReportTextFit::Fit &b);
QString describe(const ReportTextFit::Fit &fit);

}
