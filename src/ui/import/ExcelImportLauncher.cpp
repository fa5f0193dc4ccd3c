#include "ExcelImportLauncher.h"

#include "ExcelImportWindow.h"
#include "MainWindow.h"

std::optional<ImportTemplate> importTemplateFor(const QString &caption, int purchaseMode, int salesMode)
{
    std::optional<ImportTemplate> tmpl;
    if (caption.contains(QStringLiteral("采购")))
        tmpl = ImportTemplates::purchases(purchaseMode == 2);
    else if (caption.contains(QStringLiteral("销售")))
        tmpl = ImportTemplates::sales(salesMode == 2);
    else if (caption.contains(QStringLiteral("客户")))
        tmpl = ImportTemplates::partners(PartnerNames::Kind::Customer);
    else if (caption.contains(QStringLiteral("供货商")))
        tmpl = ImportTemplates::partners(PartnerNames::Kind::Supplier);
    else if (caption.contains(QStringLiteral("往来单位")))
        tmpl = ImportTemplates::partners(PartnerNames::Kind::Other);
    if (!tmpl)
        return tmpl;
    if (purchaseMode == 2)
        tmpl->importTitle = QStringLiteral("采购退货");
    else if (salesMode == 2)
        tmpl->importTitle = QStringLiteral("销售退货");
    else
        tmpl->importTitle = caption;
    return tmpl;
}

ExcelImportWindow *excelImportWindow(MainWindow &window)
{
    auto *dialog = window.findChild<ExcelImportWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog)
        dialog = new ExcelImportWindow(&window);
    return dialog;
}

bool openWorkbookImport(MainWindow &window)
{
    const std::optional<ImportTemplate> tmpl =
        importTemplateFor(window.pageCaption(window.activePage()), window.purchaseMode(), window.salesMode());
    if (!tmpl)
        return false;
    ExcelImportWindow *dialog = excelImportWindow(window);
    dialog->setTemplate(*tmpl);
    return dialog->exec() == QDialog::Accepted;
}
