#include "FlatToolButtons.h"
#include "QtTranslation.h"
#include "ReportWindows.h"
#include "StartUp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavanto"));
    QtTranslation::install(app);
    FlatToolButtons::install();
    // Template prints show their preview and designer in these windows.
    ReportWindows::install();
    return StartUp::run();
}
