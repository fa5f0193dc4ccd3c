#include "FlatToolButtons.h"
#include "InlineCompletionGuard.h"
#include "LargeBlocks.h"
#include "PrivateFiles.h"
#include "QtTranslation.h"
#include "ReportWindows.h"
#include "StartUp.h"
#include "WidgetMessages.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // First of all: every file any part of the program creates is the user's alone.
    PrivateFiles::narrowCreationMask();
    LargeBlocks::giveBackWhenFreed();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavanto"));
    WidgetMessages boxes;
    Messages::install(&boxes);
    QtTranslation::install(app);
    FlatToolButtons::install();
    InlineCompletionGuard::install();
    // Template prints show their preview and designer in these windows.
    ReportWindows::install();
    const int code = StartUp::run();
    Messages::install(nullptr);
    return code;
}
