/*
 * Turns a page's partner kind, or its trade kind and returns flag, into an import template, and
 * runs that import in one ExcelImportWindow kept under the shell's window widget.
 * openWorkbookImport finds or creates that window, sets the template before exec, and reports
 * whether the run ended Accepted.
 */
#include "ExcelImportLauncher.h"

#include "ExcelImportWindow.h"
#include "ShellActions.h"

// Customer and Supplier map one to one; any other kind, Other included, becomes OtherPartners.
ImportKind importKindOf(PartnerNames::Kind kind)
{
    switch (kind) {
    case PartnerNames::Kind::Customer:
        return ImportKind::Customers;
    case PartnerNames::Kind::Supplier:
        return ImportKind::Suppliers;
    default:
        return ImportKind::OtherPartners;
    }
}

// Purchases and Sales return inside the switch, so a returns template keeps its fixed caption. The
// partner kinds break out, ignore returns and take the page's title below.
ImportTemplate importTemplateFor(ImportKind kind, bool returns, const QString &title)
{
    ImportTemplate tmpl;
    switch (kind) {
    case ImportKind::Purchases:
        tmpl = ImportTemplates::purchases(returns);
        tmpl.importTitle = returns ? QStringLiteral("采购退货") : title;
        return tmpl;
    case ImportKind::Sales:
        tmpl = ImportTemplates::sales(returns);
        tmpl.importTitle = returns ? QStringLiteral("销售退货") : title;
        return tmpl;
    case ImportKind::Customers:
        tmpl = ImportTemplates::partners(PartnerNames::Kind::Customer);
        break;
    case ImportKind::Suppliers:
        tmpl = ImportTemplates::partners(PartnerNames::Kind::Supplier);
        break;
    case ImportKind::OtherPartners:
        tmpl = ImportTemplates::partners(PartnerNames::Kind::Other);
        break;
    }
    tmpl.importTitle = title;
    return tmpl;
}

ExcelImportWindow *excelImportWindow(ShellActions &window)
{
    // Searching direct children finds the window an earlier call created, so it is reused rather
    // than made again.
    auto *dialog = window.windowWidget()->findChild<ExcelImportWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog)
        dialog = new ExcelImportWindow(window.windowWidget());
    return dialog;
}

bool openWorkbookImport(ShellActions &window, ImportKind kind, bool returns, const QString &title)
{
    ExcelImportWindow *dialog = excelImportWindow(window);
    dialog->setTemplate(importTemplateFor(kind, returns, title));
    // Only a completed run accepts the window; the close button rejects it.
    return dialog->exec() == QDialog::Accepted;
}
