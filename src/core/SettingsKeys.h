#pragma once
// Every name a stored file relies on, in one place. These texts are read back from files
// written by earlier versions (and by the old program), so none of them may ever change;
// tests/core/tst_stored_names.cpp pins each one.

namespace StoredNames {

// Files in the data folder and the program folder.
inline constexpr char kDatabaseFile[] = "dbOffice.db";
inline constexpr char kOldDatabaseFile[] = "dbOffice.mdb";
inline constexpr char kScratchDatabaseFile[] = "temp.db";
inline constexpr char kSettingsFile[] = "filename.ini";
inline constexpr char kInstanceLock[] = "Kavanto.lock";
inline constexpr char kExportFolder[] = "导出";
inline constexpr char kSystemSettingsFile[] = "/etc/kavanto/kavanto.ini";
inline constexpr char kAutostartEntry[] = "/autostart/kavanto.desktop";

// Our own table in the database (the tables of the old program are named in the schema),
// and its triggers are named after it.
inline constexpr char kProductTotalsTable[] = "product_totals";

// Tool files started from the program folder or the path.
inline constexpr char kUpgradeTool[] = "QuorvaneUpdate.exe";
inline constexpr char kCalendarTool[] = "WNL.exe";
inline constexpr char kHelpFile[] = "帮助.chm";
inline constexpr char kSmsLibrary[] = "EUCPComm";
inline constexpr const char *kCalculators[] = {"galculator", "kcalc", "xcalc"};

} // namespace StoredNames

// Sections and keys of filename.ini.
namespace SettingsKeys {

inline constexpr char kSys[] = "Sys";
inline constexpr char kSms[] = "dx";

// [Sys]
inline constexpr char kPurchaseRange[] = "CGJHJL";     // default record range of the purchase page
inline constexpr char kSalesRange[] = "XSCHJL";        // default record range of the sales page
inline constexpr char kCompanyUrl[] = "CompanyUrl";
inline constexpr char kNewsUrl[] = "NewsUrl";
inline constexpr char kAutostart[] = "RBKJZDYXSOFT";   // 0 start with the desktop, 1 not
inline constexpr char kStockAlarmQuantity[] = "kcsl";
inline constexpr char kStockAlarm[] = "kcbj";
inline constexpr char kSalesCost[] = "XSCB";
inline constexpr char kChartKind[] = "XSFS";           // monthly chart; the daily one is "DAY" + key
inline constexpr char kChartSeries1[] = "XSNR1";
inline constexpr char kChartSeries2[] = "XSNR2";
inline constexpr char kChartSeries3[] = "XSNR3";
inline constexpr char kDailyPrefix[] = "DAY";
inline constexpr char kCompanyName[] = "top1";         // income list print header
inline constexpr char kCompanyPhone[] = "top2";
inline constexpr char kCompanyAddress[] = "top3";
inline constexpr char kCommissionMethod[] = "RBYGTC";
inline constexpr char kCommissionRate[] = "EdYGTCBL";
inline constexpr char kCommissionPeriod[] = "RBYGTCSJD";

// [dx]: the SMS account's registration details
inline constexpr const char *kSmsDetails[] = {"Edt_EntName", "Edt_LinkName", "Edt_LinkPhone", "Edt_LinkMobile",
                                              "Edt_Email", "Edt_Address", "Edt_PostCode"};

} // namespace SettingsKeys

// Column layout files in smnewcolumn/ and the field names inside them.
namespace LayoutFiles {

inline constexpr char kFolder[] = "smnewcolumn";
inline constexpr char kPurchases[] = "cgjhcolumn.ini";
inline constexpr char kPurchaseReturns[] = "cgthcolumn.ini";
inline constexpr char kSales[] = "xschcolumn.ini";
inline constexpr char kSalesReturns[] = "xsthcolumn.ini";
inline constexpr char kSuppliers[] = "ghscolumn.ini";
inline constexpr char kOtherPartners[] = "wldwcolumn.ini";
inline constexpr char kCustomers[] = "khcolumn.ini";

// JSON names of a stored column set.
inline constexpr const char *kFields[] = {"version", "columns", "field", "title", "width", "visible", "footer",
                                          "kind", "text", "format", "align", "checkBox"};
// Stored values of the footer kind and the alignment.
inline constexpr const char *kValues[] = {"none", "sum", "text", "left", "center", "right"};

} // namespace LayoutFiles
