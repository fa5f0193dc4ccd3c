/*
 * Serves the report host's viewer with modal Qt windows. Each window takes the stored parent, or
 * the active window when none was stored or the stored one has been deleted, which the QPointer
 * then reports as null.
 */
#include "ReportWindows.h"

#include "ReportDesigner.h"
#include "ReportPreviewWindow.h"
#include "ReportWaitNotice.h"

#include <QApplication>

QWidget *ReportWindows::parentWidget() const
{
    return m_parent ? m_parent.data() : QApplication::activeWindow();
}

void ReportWindows::showPreview(ReportHost &host, std::shared_ptr<const PreparedReport> report)
{
    ReportPreviewWindow window(host, host.reportTemplate(), std::move(report), true, parentWidget());
    window.exec();
}

std::unique_ptr<ReportProgress> ReportWindows::layoutProgress()
{
    return std::make_unique<ReportWaitNotice>(ReportWaitNotice::layoutText(), parentWidget());
}

void ReportWindows::openDesigner(ReportHost &host)
{
    ReportDesigner designer(host, parentWidget());
    designer.exec();
}

void ReportWindows::install(QWidget *parent)
{
    // One instance for the whole program; calling install again only changes its parent.
    static ReportWindows windows;
    windows.setParent(parent);
    ReportHost::setViewer(&windows);
}
