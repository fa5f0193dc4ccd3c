/*
 * Edits a copy of one report page's paper, orientation and margins. The constructor lists
 * ReportPaper::standardSizes plus a custom entry, loads the page's values into the widgets, then
 * calls paperChosen before connecting it to the paper list. applyTo writes the widgets back onto
 * any page passed in. accept checks that result for printable room and against ReportPageBounds
 * before closing. refusal is static so the preview can run the same check on a page it changes
 * without the dialog.
 */
#include "ReportPageSetupDialog.h"
#include "ui_ReportPageSetupDialog.h"

#include "Messages.h"
#include "ReportPageBounds.h"

#include <QPushButton>

namespace {
// Only the shown label of the custom entry; its item data is "Custom", which paperChosen compares
// and applyTo stores as the paper name.
const QString kCustom = QStringLiteral("自定义");
}

ReportPageSetupDialog::ReportPageSetupDialog(const ReportPage &page, QWidget *parent)
    : QDialog(parent)
    , m_form(std::make_unique<Ui::ReportPageSetupDialog>())
    , m_page(page)
{
    m_form->setupUi(this);
    // The ranges are set before the width and height are loaded, so the page's values are not
    // clamped by the spin boxes' default range.
    for (QDoubleSpinBox *side : {m_form->widthSpin, m_form->heightSpin})
        side->setRange(ReportPageBounds::kSmallestPaperSide, ReportPageBounds::kLargestPaperSide);
    for (const ReportPaper::Size &size : ReportPaper::standardSizes())
        m_form->paperCombo->addItem(QStringLiteral("%1 (%2×%3)").arg(size.name).arg(size.width).arg(size.height),
                                    size.name);
    m_form->paperCombo->addItem(kCustom, QStringLiteral("Custom"));
    // A paper name not among the items (findData gives -1) selects the last item, the custom
    // entry, which keeps the page's own width and height.
    const int known = m_form->paperCombo->findData(page.paperName);
    m_form->paperCombo->setCurrentIndex(known >= 0 ? known : m_form->paperCombo->count() - 1);
    m_form->widthSpin->setValue(page.paperWidth);
    m_form->heightSpin->setValue(page.paperHeight);
    m_form->landscapeRadio->setChecked(page.landscape);
    m_form->portraitRadio->setChecked(!page.landscape);
    m_form->leftSpin->setValue(page.marginLeft);
    m_form->topSpin->setValue(page.marginTop);
    m_form->rightSpin->setValue(page.marginRight);
    m_form->bottomSpin->setValue(page.marginBottom);
    // Run once by hand because the signal is connected only afterwards; for a standard paper it
    // also replaces the loaded width and height with the list's size.
    paperChosen();
    connect(m_form->paperCombo, &QComboBox::currentIndexChanged, this, &ReportPageSetupDialog::paperChosen);
    connect(m_form->buttons, &QDialogButtonBox::accepted, this, &ReportPageSetupDialog::accept);
    connect(m_form->buttons, &QDialogButtonBox::rejected, this, &ReportPageSetupDialog::reject);
}

ReportPageSetupDialog::~ReportPageSetupDialog() = default;

void ReportPageSetupDialog::paperChosen()
{
    const QString name = m_form->paperCombo->currentData().toString();
    // On switching to the custom entry the size boxes keep what they held, so a custom size starts
    // from the last standard size shown.
    const bool custom = name == QLatin1String("Custom");
    m_form->widthSpin->setEnabled(custom);
    m_form->heightSpin->setEnabled(custom);
    for (const ReportPaper::Size &size : ReportPaper::standardSizes())
        if (size.name == name) {
            m_form->widthSpin->setValue(size.width);
            m_form->heightSpin->setValue(size.height);
        }
}

ReportPage ReportPageSetupDialog::applyTo(ReportPage page) const
{
    // Only the paper and margin fields are overwritten; everything else in the copy passed in,
    // bands included, is left as it was.
    page.paperName = m_form->paperCombo->currentData().toString();
    page.paperWidth = m_form->widthSpin->value();
    page.paperHeight = m_form->heightSpin->value();
    page.landscape = m_form->landscapeRadio->isChecked();
    page.marginLeft = m_form->leftSpin->value();
    page.marginTop = m_form->topSpin->value();
    page.marginRight = m_form->rightSpin->value();
    page.marginBottom = m_form->bottomSpin->value();
    return page;
}

QString ReportPageSetupDialog::refusal(const ReportPage &page)
{
    const QString fault = ReportPageBounds::firstFault(page);
    if (fault.isEmpty())
        return {};
    return QStringLiteral("页面设置没有改动：按这样的纸张和页边距，%1。\n请选用更大的纸张或更小的页边距，"
                          "或先在设计器中把它改小。")
        .arg(fault);
}

void ReportPageSetupDialog::accept()
{
    const ReportPage page = applyTo(m_page);
    // Needs more than 10 units of page.size() left between opposite margins; for example a width
    // of 210 with margins of 100 and 100 leaves exactly 10 and is refused. Returning without
    // QDialog::accept keeps the dialog open.
    if (page.marginLeft + page.marginRight >= page.size().width() - 10
        || page.marginTop + page.marginBottom >= page.size().height() - 10) {
        Messages::get().box(QStringLiteral("页边距太大，纸张上没有可打印的地方。"));
        return;
    }
    if (const QString why = refusal(page); !why.isEmpty()) {
        Messages::get().box(why);
        return;
    }
    QDialog::accept();
}
