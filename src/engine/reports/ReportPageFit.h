#pragma once
#include "ReportTemplate.h"

#include <QStringList>

// A template page set on paper narrower than its objects (a landscape list
// turned to portrait in 页面设置) keeps every column: the objects' places and
// widths are scaled to the width between the margins, their texts shrink or
// wrap into the narrower boxes (ReportTextFit). Below kMinimumScale text would
// be unreadable, so the scale stops there and what still lies past the right
// margin is named for the preview to say.
namespace ReportPageFit {

constexpr double kMinimumScale = 0.6;

struct Result {
    double scale = 1;      // applied to every object's x and width
    QStringList notFitting; // headings (or object names) of what lies past the right margin
};

Result fitToWidth(ReportPage &page);

}
