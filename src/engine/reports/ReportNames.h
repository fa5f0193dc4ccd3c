#pragma once
#include <QString>
#include <QStringList>

// Names that template files and the settings file hold. They are stored, so
// they never change: the template file names, the two data-set names of the
// template expressions, the object names the prints set and the print header keys.
namespace ReportNames {

inline QString dataSet1() { return QStringLiteral("RMDBDataSet1"); }
inline QString dataSet2() { return QStringLiteral("RMDBDataSet2"); }

// Template files in the data folder.
inline QString salesDocument() { return QStringLiteral("XSDJ.chm"); }
inline QString salesReturnDocument() { return QStringLiteral("XSTHDJ.chm"); }
inline QString purchaseDocument() { return QStringLiteral("CGDJ.chm"); }
inline QString purchaseReturnDocument() { return QStringLiteral("CGTHDJ.chm"); }
inline QString salesList() { return QStringLiteral("xsbb.chm"); }
inline QString salesReturnList() { return QStringLiteral("xsthbb.chm"); }
inline QString purchaseList() { return QStringLiteral("cgbb.chm"); }
inline QString purchaseReturnList() { return QStringLiteral("cgthbb.chm"); }
inline QString stockList() { return QStringLiteral("kcck.chm"); }
inline QString profitList() { return QStringLiteral("splr.chm"); }
inline QString profitWithCostList() { return QStringLiteral("splrcb.chm"); }
inline QString customerProfit() { return QStringLiteral("KHLR.chm"); }
inline QString employeeProfit() { return QStringLiteral("YGLR.chm"); }
inline QString customerDebts() { return QStringLiteral("KHQK.chm"); }
inline QString supplierDebts() { return QStringLiteral("GHSQK.chm"); }

inline QStringList templateFiles()
{
    return {salesDocument(), salesReturnDocument(), purchaseDocument(), purchaseReturnDocument(),
            salesList(),     salesReturnList(),     purchaseList(),     purchaseReturnList(),
            stockList(),     profitList(),          profitWithCostList(), customerProfit(),
            employeeProfit(), customerDebts(),      supplierDebts()};
}

// Objects every print may set: the header (company, phone and address) and the operator.
inline QString caption() { return QStringLiteral("mcaption"); }
inline QString contactLine() { return QStringLiteral("mcaption1"); }
inline QString operatorLine() { return QStringLiteral("mkdr"); }
// Objects of the documents and the purchase and sales lists.
inline QString operatorName() { return QStringLiteral("kdr"); }
inline QString previousDebt() { return QStringLiteral("mwqqk"); }
inline QString accumulatedDebt() { return QStringLiteral("Mljqk"); }
// The documents' own date: their rows' day, or first and last day.
inline QString documentDate() { return QStringLiteral("mdjrq"); }

// Print header keys of filename.ini, section Sys.
inline QString settingsSection() { return QStringLiteral("Sys"); }
inline QString companyNameKey() { return QStringLiteral("top1"); }
inline QString companyPhoneKey() { return QStringLiteral("top2"); }
inline QString companyAddressKey() { return QStringLiteral("top3"); }

}
