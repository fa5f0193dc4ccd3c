#pragma once
#include "ReportTemplate.h"

#include <QDialog>
#include <memory>

namespace Ui {
class ReportPageSetupDialog;
}

// Paper, orientation and margins of a report page: the preview's and the
// designer's "页面设置".
class ReportPageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPageSetupDialog(const ReportPage &page, QWidget *parent = nullptr);
    ~ReportPageSetupDialog() override;

    Ui::ReportPageSetupDialog &form() { return *m_form; }
    // The page with the dialog's paper, orientation and margins; its bands untouched.
    ReportPage applyTo(ReportPage page) const;

    // Why a page set up so cannot be taken (its paper, a band or an object out
    // of ReportPageBounds), in the words of a message; empty when it can.
    static QString refusal(const ReportPage &page);

    // Stays open, saying why, while the margins leave no room or the page's
    // bands and objects would not fit.
    void accept() override;

private:
    void paperChosen();

    std::unique_ptr<Ui::ReportPageSetupDialog> m_form;
    ReportPage m_page;
};
