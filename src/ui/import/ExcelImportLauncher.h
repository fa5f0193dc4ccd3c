#pragma once
#include "ImportTemplate.h"
#include "PartnerNames.h"

#include <QString>

class ShellActions;
class ExcelImportWindow;

// What a page's "导入EXCEL" imports: the page says it, never its caption.
enum class ImportKind { Purchases, Sales, Customers, Suppliers, OtherPartners };

ImportKind importKindOf(PartnerNames::Kind kind);

// The import of that kind (returns: the purchase or sales returns). The sample
// workbook's title is the page's title, or 采购退货 / 销售退货 for returns.
ImportTemplate importTemplateFor(ImportKind kind, bool returns, const QString &title);

// "导入EXCEL" of the purchase, sales and partners pages: opens the import
// window (created on first use and kept) modally. True when rows were
// imported: the calling page then loads all its records again.
bool openWorkbookImport(ShellActions &window, ImportKind kind, bool returns, const QString &title);
// The window, created when missing (not shown).
ExcelImportWindow *excelImportWindow(ShellActions &window);
