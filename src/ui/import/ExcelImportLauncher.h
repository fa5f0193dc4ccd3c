#pragma once
#include "ImportTemplate.h"

#include <QString>
#include <optional>

class MainWindow;
class ExcelImportWindow;

// The import a page's caption and mode call for: "采购…" purchases (returns in
// mode 2), "销售…" sales (returns in mode 2), "客户…", "供货商…", "往来单位…" the
// partners of that kind; nothing for other pages. The sample workbook's title
// is the caption, or 采购退货 / 销售退货 in return mode.
std::optional<ImportTemplate> importTemplateFor(const QString &caption, int purchaseMode, int salesMode);

// "导入EXCEL" of the purchase, sales and partners pages: opens the import
// window (created on first use and kept) for the active page, modally. True
// when rows were imported: the calling page then loads all its records again.
bool openWorkbookImport(MainWindow &window);
// The window, created when missing (not shown).
ExcelImportWindow *excelImportWindow(MainWindow &window);
