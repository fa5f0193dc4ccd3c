#pragma once

class QCoreApplication;

// Qt's own texts in Chinese: the standard buttons of message boxes ("是(&Y)"),
// the file and print dialogs. The program speaks only Chinese, whatever the
// session's locale.
namespace QtTranslation {

// Loads qtbase_zh_CN from Qt's translations folder into the application.
// False (and Qt's English kept) when the file is missing.
bool install(QCoreApplication &app);

}
