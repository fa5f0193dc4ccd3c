/*
 * A dialog that shows a prepared report in a ReportPageView and acts on it: print, page setup,
 * PDF, workbook export and opening the designer. It keeps its own copy of the template the shown
 * pages came from. Page setup and the designer produce a changed template, and relayOut prepares
 * it through the host; only on success does it adopt that template and replace the shown report,
 * keeping the current page. showPageState is where the page box, navigation buttons, zoom box and
 * status line are refreshed, run on the view's page and zoom signals and after each change made
 * here.
 */
#include "ReportPreviewWindow.h"
#include "ui_ReportPreviewWindow.h"

#include "AppPaths.h"
#include "Messages.h"
#include "ReportHost.h"
#include "ReportOutput.h"
#include "ReportPageSetupDialog.h"
#include "ReportPrinting.h"
#include "ReportWaitNotice.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QShortcut>

namespace {
const QString kFitWidth = QStringLiteral("适合宽度");
const QString kFitPage = QStringLiteral("整页");
}

ReportPreviewWindow::ReportPreviewWindow(ReportHost &host, const ReportTemplate &reportTemplate,
                                         std::shared_ptr<const PreparedReport> report, bool designAllowed,
                                         QWidget *parent)
    : QDialog(parent)
    , m_form(std::make_unique<Ui::ReportPreviewWindow>())
    , m_host(host)
    , m_template(reportTemplate)
{
    m_form->setupUi(this);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    if (!host.templateFileName().isEmpty())
        setWindowTitle(QStringLiteral("打印预览 - %1").arg(host.templateFileName()));
    // 85% of the screen's available area, so a first preview shows most of a page.
    if (const QScreen *screen = this->screen())
        resize(screen->availableGeometry().size() * 0.85);

    m_form->designButton->setVisible(designAllowed);
    // The first two items are matched by text in zoomChosen as the fit modes; every other entry is
    // read as a percent.
    m_form->zoomCombo->addItems({kFitWidth, kFitPage, QStringLiteral("50%"), QStringLiteral("75%"),
                                 QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")});
    m_form->printButton->setShortcut(QKeySequence::Print);
    m_form->printButton->setToolTip(QStringLiteral("打印 (Ctrl+P)"));
    m_form->closeButton->setToolTip(QStringLiteral("关闭 (Esc)"));
    // The buttons take no focus so the page view keeps the keyboard for its page and zoom keys.
    for (QToolButton *b : {m_form->firstButton, m_form->previousButton, m_form->nextButton, m_form->lastButton,
                           m_form->printButton, m_form->pageSetupButton, m_form->pdfButton, m_form->excelButton,
                           m_form->designButton, m_form->closeButton})
        b->setFocusPolicy(Qt::NoFocus);

    ReportPageView *view = m_form->pageView;
    connect(m_form->printButton, &QToolButton::clicked, this, &ReportPreviewWindow::printWithDialog);
    connect(m_form->pageSetupButton, &QToolButton::clicked, this, &ReportPreviewWindow::pageSetupWithDialog);
    connect(m_form->pdfButton, &QToolButton::clicked, this, &ReportPreviewWindow::saveAsPdfWithDialog);
    connect(m_form->excelButton, &QToolButton::clicked, this, [this] { saveAsWorkbook(); });
    connect(m_form->designButton, &QToolButton::clicked, this, &ReportPreviewWindow::design);
    connect(m_form->closeButton, &QToolButton::clicked, this, &ReportPreviewWindow::reject);
    // These rely on goToPage clamping its argument, so previous on the first page or next on the
    // last stays put.
    connect(m_form->firstButton, &QToolButton::clicked, view, [view] { view->goToPage(0); });
    connect(m_form->previousButton, &QToolButton::clicked, view, [view] { view->goToPage(view->currentPage() - 1); });
    connect(m_form->nextButton, &QToolButton::clicked, view, [view] { view->goToPage(view->currentPage() + 1); });
    connect(m_form->lastButton, &QToolButton::clicked, view, [view] { view->goToPage(view->pageCount() - 1); });
    // The box counts from 1. goToPage would scroll back to a page's top even for the page already
    // current, so a number that matches is ignored.
    connect(m_form->pageSpin, &QSpinBox::valueChanged, view, [view](int page) {
        if (page - 1 != view->currentPage())
            view->goToPage(page - 1);
    });
    // Both signals apply the box: picking an item from the list, or finishing a typed value.
    connect(m_form->zoomCombo, &QComboBox::activated, this, &ReportPreviewWindow::zoomChosen);
    connect(m_form->zoomCombo->lineEdit(), &QLineEdit::editingFinished, this, &ReportPreviewWindow::zoomChosen);
    connect(view, &ReportPageView::currentPageChanged, this, &ReportPreviewWindow::showPageState);
    connect(view, &ReportPageView::zoomChanged, this, &ReportPreviewWindow::showPageState);

    // Set after the connections so the first currentPageChanged reaches showPageState; the
    // explicit call below also covers the zoom, for which setReport emits nothing.
    view->setReport(std::move(report));
    view->setFocus();
    showPageState();
}

ReportPreviewWindow::~ReportPreviewWindow() = default;

QString ReportPreviewWindow::notFittingText(const PreparedReport &report)
{
    return QStringLiteral("纸张宽度不够，这些列没有打印出来：%1（请改用横向或更宽的纸张）")
        .arg(report.notFitting.join(QStringLiteral("、")));
}

ReportPageView *ReportPreviewWindow::pageView() const
{
    return m_form->pageView;
}

std::shared_ptr<const PreparedReport> ReportPreviewWindow::report() const
{
    return m_form->pageView->report();
}

void ReportPreviewWindow::showPageState()
{
    const ReportPageView *view = m_form->pageView;
    const int count = view->pageCount();
    const int page = view->currentPage() + 1;
    // Blocked so setting the range and value does not send the view back to the top of the page
    // through the box's own handler.
    const QSignalBlocker block(m_form->pageSpin);
    // At least 1, so an empty report shows 1 / 0 with all four navigation buttons disabled.
    m_form->pageSpin->setRange(1, qMax(1, count));
    m_form->pageSpin->setValue(page);
    m_form->pageCountLabel->setText(QStringLiteral("/ %1").arg(count));
    m_form->firstButton->setEnabled(page > 1);
    m_form->previousButton->setEnabled(page > 1);
    m_form->nextButton->setEnabled(page < count);
    m_form->lastButton->setEnabled(page < count);
    const QString zoom = view->zoomMode() == ReportPageView::ZoomMode::FitWidth ? kFitWidth
        : view->zoomMode() == ReportPageView::ZoomMode::FitPage                ? kFitPage
                                                                                : QStringLiteral("%1%").arg(qRound(view->zoomPercent()));
    // Left alone while the user is typing a zoom, so the text being typed is not overwritten.
    if (!m_form->zoomCombo->lineEdit()->hasFocus())
        m_form->zoomCombo->setEditText(zoom);
    QString status = QStringLiteral("第 %1 页，共 %2 页    缩放 %3%").arg(page).arg(count).arg(qRound(view->zoomPercent()));
    if (const auto prepared = view->report(); prepared && !prepared->notFitting.isEmpty())
        status += QStringLiteral("    ") + notFittingText(*prepared);
    m_form->statusLabel->setText(status);
}

void ReportPreviewWindow::zoomChosen()
{
    QString text = m_form->zoomCombo->currentText().trimmed();
    ReportPageView *view = m_form->pageView;
    if (text == kFitWidth)
        view->setZoom(ReportPageView::ZoomMode::FitWidth);
    else if (text == kFitPage)
        view->setZoom(ReportPageView::ZoomMode::FitPage);
    else {
        // Accepts both "150%" and "150"; a value that is not a number or not above 0 changes
        // nothing, and setZoom clamps the rest to 10–800, so 1000 becomes 800, which showPageState
        // then writes back into the box.
        text.remove(QLatin1Char('%'));
        bool ok = false;
        const double percent = text.toDouble(&ok);
        if (ok && percent > 0)
            view->setZoom(ReportPageView::ZoomMode::Percent, percent);
    }
    showPageState();
    view->setFocus();
}

bool ReportPreviewWindow::relayOut(const ReportTemplate &reportTemplate)
{
    ReportPrepareResult result;
    {
        // Scoped so the notice closes before any message below is shown.
        ReportWaitNotice notice(ReportWaitNotice::layoutText(), this);
        result = m_host.prepare(reportTemplate, &notice);
    }
    if (result.stopped)
        return false; // the pages shown stay
    if (!result.ok()) {
        Messages::get().box(QStringLiteral("报表无法生成。\n%1").arg(result.error->text()));
        return false;
    }
    // Taken only after a successful layout, so a stopped or failed one leaves the template
    // matching the pages still shown.
    m_template = reportTemplate;
    m_form->pageView->keepPageOnNextReport(m_form->pageView->currentPage());
    m_form->pageView->setReport(result.report);
    showPageState();
    if (!result.report->notFitting.isEmpty())
        Messages::get().hint(notFittingText(*result.report));
    return true;
}

void ReportPreviewWindow::printWithDialog()
{
    const std::shared_ptr<const PreparedReport> prepared = report();
    // With no pages there is nothing to print and no dialog opens.
    if (!prepared || prepared->pages.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印"));
    dialog.setMinMax(1, prepared->pageCount());
    dialog.setFromTo(1, prepared->pageCount());
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies
                      | QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // printTo shows its own error message, so its result is not needed here.
    printTo(printer);
}

bool ReportPreviewWindow::printTo(QPrinter &printer)
{
    QString error;
    if (!ReportPrinting::print(*report(), printer, &error)) {
        Messages::get().box(error);
        return false;
    }
    return true;
}

void ReportPreviewWindow::pageSetupWithDialog()
{
    const std::shared_ptr<const PreparedReport> prepared = report();
    // The template page behind the prepared page in view; the index is clamped to the prepared
    // pages, and template page 0 is used when there are none.
    const int templatePage = prepared && !prepared->pages.isEmpty()
        ? prepared->pages.at(qBound(0, m_form->pageView->currentPage(), prepared->pageCount() - 1)).templatePage
        : 0;
    if (templatePage >= m_template.pages.size())
        return;
    ReportPageSetupDialog dialog(m_template.pages.at(templatePage), this);
    if (dialog.exec() == QDialog::Accepted)
        applyPageSetup(dialog.applyTo(m_template.pages.at(templatePage)));
}

bool ReportPreviewWindow::applyPageSetup(const ReportPage &page)
{
    const std::shared_ptr<const PreparedReport> prepared = report();
    const int templatePage = prepared && !prepared->pages.isEmpty()
        ? prepared->pages.at(qBound(0, m_form->pageView->currentPage(), prepared->pageCount() - 1)).templatePage
        : 0;
    // Changed on a copy, so a refused setup or a failed layout leaves the current template
    // untouched. Only paper, orientation and margins are copied over; the page's bands stay as
    // they were.
    ReportTemplate changed = m_template;
    if (templatePage >= changed.pages.size())
        return false;
    ReportPage &target = changed.pages[templatePage];
    target.paperName = page.paperName;
    target.paperWidth = page.paperWidth;
    target.paperHeight = page.paperHeight;
    target.landscape = page.landscape;
    target.marginLeft = page.marginLeft;
    target.marginTop = page.marginTop;
    target.marginRight = page.marginRight;
    target.marginBottom = page.marginBottom;
    // The dialog's own check, repeated because this method can be called without the dialog.
    if (const QString refusal = ReportPageSetupDialog::refusal(target); !refusal.isEmpty()) {
        Messages::get().box(refusal);
        return false;
    }
    return relayOut(changed);
}

void ReportPreviewWindow::saveAsPdfWithDialog()
{
    QString name = QFileInfo(m_host.templateFileName()).completeBaseName();
    // Default file name from the template's file name, with a fixed name when there is none.
    if (name.isEmpty())
        name = QStringLiteral("报表");
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存为 PDF"),
                                                      AppPaths::filePath(name + QStringLiteral(".pdf")),
                                                      QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    // Appends the extension when missing; the case-insensitive test keeps a name already ending in
    // ".PDF" as it is.
    saveAsPdf(path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".pdf"));
}

bool ReportPreviewWindow::saveAsPdf(const QString &path)
{
    QString error;
    bool stopped = false;
    bool written = false;
    {
        ReportWaitNotice notice(ReportWaitNotice::pdfText(), this);
        written = ReportOutput::writePdf(*report(), path, &error, 1, 0, &notice);
        // Read while the notice still exists, to tell a user's stop from a failure.
        stopped = notice.stopped();
    }
    // A stopped export closes silently; only a real failure shows the error.
    if (!written && !stopped)
        Messages::get().box(error);
    return written;
}

QString ReportPreviewWindow::saveAsWorkbook()
{
    // A failed export says why itself.
    return ReportPrinting::exportToWorkbook(*report());
}

void ReportPreviewWindow::design()
{
    // When the designer reports nothing to apply, the pages shown stay; otherwise the host's
    // template is laid out again in place of the current one.
    if (!m_host.design())
        return;
    relayOut(m_host.reportTemplate());
}
