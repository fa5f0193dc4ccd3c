#pragma once
#include "ReportHost.h"

#include <QPointer>
#include <QWidget>

// The windows of the report host: a print shows its preview, the design
// command its designer, both modal over the window given (the active window
// when none); a long layout shows its notice there.
class ReportWindows : public ReportViewer
{
public:
    void showPreview(ReportHost &host, std::shared_ptr<const PreparedReport> report) override;
    void openDesigner(ReportHost &host) override;
    // The notice a long layout shows (ReportWaitNotice).
    std::unique_ptr<ReportProgress> layoutProgress() override;

    void setParent(QWidget *parent) { m_parent = parent; }

    // Installs the windows as the host's viewer for the program's life.
    static void install(QWidget *parent = nullptr);

private:
    QWidget *parentWidget() const;
    QPointer<QWidget> m_parent;
};
