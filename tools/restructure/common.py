"""Shared rules of the restructure tools: what an old-style name looks like, the class names."""
import re

# old class -> (new class, meaning)
CLASSES = {
    'TFrm_shopmanage': ('MainWindow', 'main window (进出货库存管理)'),
    'Tfrmjxclogin': ('SignInWindow', 'sign-in window (用户登录)'),
    'TFrmdataconn': ('DatabaseConnection', 'the data module holding the one connection'),
    'TFrmHK': ('RepaymentDialog', 'repayment (客户还款 / 还供货商款)'),
    'TFrmQkhk': ('DebtStatisticsWindow', 'debt and repayment statistics (欠款还款统计)'),
    'TFrmWLDW': ('PartnerEntryDialog', 'new partner (新添客户 / 新添供货商)'),
    'TFrmJMCSSZ': ('DefaultRangeDialog', 'default record range (界面默认显示记录设置)'),
    'TFrmXTSZ': ('SystemSettingsDialog', 'system settings (系统设置)'),
    'TFrmKCDD': ('WaitNoticeWindow', 'the please-wait window (提醒); WaitNotice is its scope object'),
    'TFrmabout': ('AboutDialog', 'about (关于)'),
    'TJH_findcode': ('PurchaseProductLookup', 'product lookup of the purchase page (快速录入商品编码进行采购登记)'),
    'TFrm_findcode': ('SalesProductLookup', 'product lookup of the sales page (商品编码查询)'),
    'TFrmYGTC': ('CommissionWindow', 'employee commission (员工提成)'),
    'TFrmHdlx': ('IncomeItemsWindow', 'income and expense items list (活动管理)'),
    'TFrmHdmc': ('IncomeItemDialog', 'one income or expense item (活动名称)'),
    'TFrmDREXECEL': ('ExcelImportWindow', 'workbook import (导入Execel)'),
    'TFrmDRBG': ('ImportReportsWindow', 'import reports (导入报告)'),
    'TFrmCYDX': ('PhrasesDialog', 'common phrases (常用短信)'),
    'TOLEExcel': ('WorkbookExport', 'the Excel automation object, now a .xlsx writer'),
    'TPageColontitle': ('ExportHeaderBlock', 'header or footer block of an export (lines down columns A, C, E)'),
}

GREP_OLD = re.compile(r'TFrm|TJH_|TOLE|TPage|Tfrm|spSkin|DBGridEh')

ENGLISH = set('''
a about account action add addr address after alarm all amount and about area balance bar bars before blank
box button by cancel caption central chart check choice class close code column combo command commission
company contact cost customer date day debt default detail details dialog edit email employee entry excel
export fax field fields find frame from grid group handler help hint id import income item items job kind
label line list lookup manage master memo menu method mobile month movements name note notice ok only
operator option or other owed owner page pages paid panel partner pass password period phone pick pie
placeholder postcode price print product profit progress prompt qq quantity range rate remark repay
repayment required returns right rights run sales search seller series settings sex site spec splitter stat
stats status stock supplier tel text ticker titles to tool total tree type user users view wait web widget
with workbook www year
'''.split())

def camel_parts(name):
    return re.findall(r'[A-Z]?[a-z]+|[A-Z]+(?![a-z])|\d+', name)

def old_style(name):
    if GREP_OLD.search(name):
        return True
    if '_' in name or not name[:1].islower():
        return True
    if re.search(r'\d$', name):
        return True
    if re.search(r'[A-Z]{2}', name):
        return True
    return any(p.lower() not in ENGLISH for p in camel_parts(name) if not p.isdigit())

def fallback(name):
    # No caption to name it by: keep the letters, lower camel case.
    return re.sub(r'[^A-Za-z0-9]', ' ', name)

CONTROL_OVERRIDES = {
    ('PurchasePage', 'DBGridEh1'): 'purchaseGrid', ('SalesPage', 'DBGridEh2'): 'salesGrid',
    ('StockProfitPage', 'DBGridEh3'): 'stockGrid', ('UsersPage', 'DBGridEh4'): 'usersGrid',
    ('PartnersPage', 'DBGridEh5'): 'partnersGrid', ('IncomePage', 'DBGridEh6'): 'incomeGrid',
    ('TFrmHdlx', 'DBGridEh7'): 'itemsGrid', ('EmployeeSalesPage', 'DBGridEh8'): 'salesGrid',
    ('MonthSalesPage', 'DBGridEh9'): 'salesGrid', ('CustomerSalesPage', 'DBGridEh10'): 'salesGrid',
    ('DaySalesPage', 'DBGridEh11'): 'salesGrid', ('TFrmCYDX', 'DBGridEh1'): 'phrasesGrid',
    ('TFrm_findcode', 'DBGridEhCX'): 'searchGrid', ('TJH_findcode', 'DBGridEhCX'): 'searchGrid',
    ('TFrmDRBG', 'DgDRBB'): 'reportsGrid', ('TFrmHK', 'DBqkhk'): 'debtsGrid', ('TFrmYGTC', 'DBYGTC'): 'commissionGrid',
    ('*', 'Chart1'): 'salesChart', ('*', 'Chart2'): 'salesChart', ('*', 'Chart3'): 'salesChart', ('*', 'Chart4'): 'salesChart',
    ('TFrm_shopmanage', 'pagecontrol_xz'): 'pages', ('TFrm_shopmanage', 'MainMenu1'): 'mainMenu',
    ('TFrm_shopmanage', 'spSkinToolBar1'): 'toolBar', ('TFrm_shopmanage', 'spSkinStatusPanel1'): 'statusBar',
    ('TFrm_shopmanage', 'spSkinTabSheet1'): 'purchaseTab', ('TFrm_shopmanage', 'spSkinTabSheet2'): 'salesTab',
    ('TFrm_shopmanage', 'spSkinTabSheet3'): 'stockTab', ('TFrm_shopmanage', 'spSkinTabSheet4'): 'usersTab',
    ('TFrm_shopmanage', 'spSkinTabSheet5'): 'employeeSalesTab', ('TFrm_shopmanage', 'spSkinTabSheet6'): 'monthSalesTab',
    ('TFrm_shopmanage', 'spSkinTabSheet7'): 'partnersTab', ('TFrm_shopmanage', 'spSkinTabSheet8'): 'incomeTab',
    ('TFrm_shopmanage', 'spSkinTabSheet9'): 'customerSalesTab', ('TFrm_shopmanage', 'spSkinTabSheet10'): 'daySalesTab',
    ('TFrm_shopmanage', 'TabSheetKHLR'): 'customerProfitTab', ('TFrm_shopmanage', 'TabSheetYGLR'): 'employeeProfitTab',
    ('TFrm_shopmanage', 'spSkinTabSheet1Placeholder'): 'purchaseTabPlaceholder',
    ('TFrm_shopmanage', 'spSkinTabSheet2Placeholder'): 'salesTabPlaceholder',
    ('TFrm_shopmanage', 'spSkinTabSheet3Placeholder'): 'stockTabPlaceholder',
    ('TFrm_shopmanage', 'spSkinTabSheet4Placeholder'): 'usersTabPlaceholder',
    ('TFrm_shopmanage', 'spSkinTabSheet5Placeholder'): 'employeeSalesTabPlaceholder',
    ('TFrm_shopmanage', 'spSkinTabSheet6Placeholder'): 'monthSalesTabPlaceholder',
    ('TFrm_shopmanage', 'spSkinTabSheet7Placeholder'): 'partnersTabPlaceholder',
    ('TFrm_shopmanage', 'spSkinTabSheet8Placeholder'): 'incomeTabPlaceholder',
    ('TFrm_shopmanage', 'spSkinTabSheet9Placeholder'): 'customerSalesTabPlaceholder',
    ('TFrm_shopmanage', 'spSkinTabSheet10Placeholder'): 'daySalesTabPlaceholder',
    ('TFrm_shopmanage', 'TabSheetKHLRPlaceholder'): 'customerProfitTabPlaceholder',
    ('TFrm_shopmanage', 'TabSheetYGLRPlaceholder'): 'employeeProfitTabPlaceholder',
    ('TFrm_shopmanage', 'MenuItem1'): 'purchaseAction', ('TFrm_shopmanage', 'MenuItem2'): 'purchaseReturnAction',
    ('TFrm_shopmanage', 'MenuItem3'): 'salesAction', ('TFrm_shopmanage', 'MenuXSTH'): 'salesReturnAction',
    ('TFrm_shopmanage', 'MenuItem4'): 'customerReturnAction', ('TFrm_shopmanage', 'N17'): 'stockAction',
    ('TFrm_shopmanage', 'N19'): 'productProfitAction', ('TFrm_shopmanage', 'MenuKHLR'): 'customerProfitAction',
    ('TFrm_shopmanage', 'MenuYGLR'): 'employeeProfitAction', ('TFrm_shopmanage', 'MenuYGTC'): 'commissionAction',
    ('TFrm_shopmanage', 'MenuSZ'): 'incomeAction', ('TFrm_shopmanage', 'N1'): 'monthSalesAction',
    ('TFrm_shopmanage', 'MenuRXSTJ'): 'daySalesAction', ('TFrm_shopmanage', 'N2'): 'employeeSalesAction',
    ('TFrm_shopmanage', 'MenuKHXSTJ'): 'customerSalesAction', ('TFrm_shopmanage', 'KHQKTJ'): 'customerDebtsAction',
    ('TFrm_shopmanage', 'GHSQKTJ'): 'supplierDebtsAction', ('TFrm_shopmanage', 'MenuYGGL'): 'usersAction',
    ('TFrm_shopmanage', 'MenuKHGL'): 'customersAction', ('TFrm_shopmanage', 'MenuItem6'): 'suppliersAction',
    ('TFrm_shopmanage', 'Menuwldw'): 'otherPartnersAction', ('TFrm_shopmanage', 'NQFDX'): 'groupSmsAction',
    ('TFrm_shopmanage', 'NXTSZ'): 'settingsAction', ('TFrm_shopmanage', 'NJSQ'): 'calculatorAction',
    ('TFrm_shopmanage', 'NWNL'): 'calendarAction', ('TFrm_shopmanage', 'NZXSJ'): 'upgradeAction',
    ('TFrm_shopmanage', 'N7'): 'aboutAction', ('TFrm_shopmanage', 'NBZSC'): 'manualAction',
    ('TFrm_shopmanage', 'N6'): 'companySiteAction',
    ('TFrm_shopmanage', 'menuCGGL'): 'purchasesMenu', ('TFrm_shopmanage', 'menuXSGL'): 'salesMenu',
    ('TFrm_shopmanage', 'menuKCGL'): 'stockMenu', ('TFrm_shopmanage', 'menuLRTJ'): 'profitMenu',
    ('TFrm_shopmanage', 'menuXSTJ'): 'statsMenu', ('TFrm_shopmanage', 'menuRYGL'): 'peopleMenu',
    ('TFrm_shopmanage', 'menuXTGJ'): 'toolsMenu', ('TFrm_shopmanage', 'menuZXSJ'): 'upgradeMenu',
    ('TFrm_shopmanage', 'menuBZ'): 'helpMenu', ('TFrm_shopmanage', 'menuGSWZ'): 'companySiteMenu',
}

# Handlers, members and other names the drafting cannot derive: (old, new, kind, where, meaning)
EXTRA = []

# Where each unit (file stem) goes: folder under src/. Units not listed keep their folder's default.
FOLDER_DEFAULT = {
    'src/core': 'src/core', 'src/datastore': 'src/engine/db', 'src/excel': 'src/excel',
    'src/desktop': 'src/desktop', 'src/sms': 'src/sms', 'src/messaging': 'src/ui/messaging',
    'src/sidewindows': 'src/ui/shell', 'src/mainwindow': 'src/ui/shell', 'src/widgets': 'src/ui/widgets',
    'src/app': 'src/app',
}
UNIT_FOLDER = {
    # data side
    'FinalProfitQuery': 'src/engine/profit', 'UnitCostQuery': 'src/engine/profit', 'PersonProfitQuery': 'src/engine/profit',
    'CommissionQuery': 'src/engine/profit',
    'LastPurchasePrice': 'src/engine/movements', 'ReturnOffset': 'src/engine/movements',
    'MovementEntryRules': 'src/engine/movements', 'MovementListQuery': 'src/engine/movements',
    'MovementPanelLists': 'src/engine/movements', 'MovementRecords': 'src/engine/movements', 'RecordRange': 'src/engine/movements',
    'SalesProduct': 'src/engine/products', 'ProductLists': 'src/engine/products', 'ProductLookupQueries': 'src/engine/products',
    'StockQuery': 'src/engine/stock', 'StockValuationQuery': 'src/engine/stock', 'StockAlarm': 'src/engine/stock',
    'StockPanelLists': 'src/engine/stock',
    'PartnerNames': 'src/engine/people', 'PartnerRecords': 'src/engine/people', 'UserNames': 'src/engine/people',
    'UserRecords': 'src/engine/people', 'UserRights': 'src/engine/people',
    'SignIn': 'src/engine/people',
    'PartnerFields': 'src/ui/people',
    'SalesStatsQuery': 'src/engine/stats', 'IncomeRecords': 'src/engine/income', 'ActivityItems': 'src/engine/income',
    'DebtStatisticsQuery': 'src/engine/debts', 'RepaymentRecords': 'src/engine/debts',
    'ExcelImport': 'src/engine/import', 'ImportReports': 'src/engine/import', 'ImportTemplate': 'src/engine/import',
    'PhraseRecords': 'src/engine/messaging', 'SmsAccount': 'src/engine/messaging',
    'GridDataSource': 'src/engine/rows', 'GridSqlSource': 'src/engine/rows', 'GridSqlite': 'src/engine/rows',
    'GridMemorySource': 'src/engine/rows', 'GridSortAlias': 'src/engine/rows',
    # windows by feature
    'CalendarSalesView': 'src/ui/stats', 'PersonSalesView': 'src/ui/stats', 'DaySalesPage': 'src/ui/stats',
    'MonthSalesPage': 'src/ui/stats', 'PersonSalesPages': 'src/ui/stats', 'SalesChartDisplay': 'src/ui/stats',
    'SalesChartFill': 'src/ui/stats', 'SalesStatsPages': 'src/ui/stats', 'SeriesChart': 'src/ui/stats',
    'StatsPageWiring': 'src/ui/stats', 'EmployeeSalesPage': 'src/ui/stats', 'CustomerSalesPage': 'src/ui/stats',
    'CommissionLauncher': 'src/ui/profit', 'PersonProfitPage': 'src/ui/profit', 'PersonProfitPanel': 'src/ui/profit',
    'PersonProfitColumns': 'src/ui/profit', 'TFrmYGTC': 'src/ui/profit',
    'FinalProfitPanel': 'src/ui/income', 'IncomePage': 'src/ui/income', 'TFrmHdlx': 'src/ui/income', 'TFrmHdmc': 'src/ui/income',
    'ComboItems': 'src/ui/widgets',
    'DebtStatisticsCommands': 'src/ui/movements', 'EntrySave': 'src/ui/movements', 'MovementListLoader': 'src/ui/movements',
    'MovementQueryPanel': 'src/ui/movements', 'PurchasePage': 'src/ui/movements', 'SalesPage': 'src/ui/movements',
    'ProductLookupGrid': 'src/ui/movements', 'ProductTargets': 'src/ui/movements', 'TFrmHK': 'src/ui/movements',
    'TFrmQkhk': 'src/ui/movements', 'TFrm_findcode': 'src/ui/movements', 'TJH_findcode': 'src/ui/movements',
    'ExcelImportLauncher': 'src/ui/import', 'TFrmDRBG': 'src/ui/import', 'TFrmDREXECEL': 'src/ui/import',
    'PartnerQuickAdd': 'src/ui/people', 'PartnersPage': 'src/ui/people', 'PeoplePages': 'src/ui/people',
    'UsersPage': 'src/ui/people', 'TFrmWLDW': 'src/ui/people',
    'StockProfitColumns': 'src/ui/stock', 'StockProfitPage': 'src/ui/stock', 'StockQueryPanel': 'src/ui/stock',
    'Tfrmjxclogin': 'src/ui/shell',
}
# Suffixes of files that belong to a unit (PurchasePageEntry.cpp is PurchasePage's).
UNIT_SUFFIXES = ('Entry', 'Fields', 'Commands', 'Rights', 'Status', 'ToolBar')

TEST_FOLDERS = {
    'app': 'tests/app', 'controls': 'tests/ui/widgets/controls', 'core': 'tests/core',
    'datastore': 'tests/engine/db', 'debtstats': 'tests/ui/movements/debtstats', 'dialogs': 'tests/ui/shell/dialogs',
    'excel': 'tests/excel', 'excelimport': 'tests/ui/import', 'finalprofit': 'tests/ui/income/finalprofit',
    'grid': 'tests/ui/widgets/grid', 'income': 'tests/ui/income/income', 'lists': 'tests/ui/movements/lists',
    'mainwindow': 'tests/ui/shell/mainwindow', 'messaging': 'tests/ui/messaging', 'people': 'tests/ui/people',
    'profit': 'tests/ui/profit', 'purchase': 'tests/ui/movements/purchase', 'querypanel': 'tests/ui/movements/querypanel',
    'sales': 'tests/ui/movements/sales', 'sidewindows': 'tests/ui/movements/dialogs', 'stats': 'tests/ui/stats',
    'stock': 'tests/ui/stock', 'support': 'tests/support', 'fixtures': 'tests/fixtures',
}

EVENT_SUFFIXES = ('CellClick', 'DblClick', 'Click', 'Change', 'Exit', 'Show', 'Timer', 'KeyPress', 'KeyDown')
SINGLE_INTENT = {'add': 'addRecord', 'delete': 'deleteRecords', 'edit': 'editRecord', 'search': 'runSearch',
                 'print': 'printList', 'export': 'exportList', 'close': 'closeWindow', 'cancel': 'cancelWindow',
                 'ok': 'confirm', 'save': 'saveEntry', 'pick': 'pickRow', 'browse': 'browse', 'import': 'runImport',
                 'repay': 'repay', 'balance': 'showBalance', 'register': 'registerAccount',
                 'unregister': 'unregisterAccount', 'reports': 'openReports', 'workbook': 'openWorkbookMenu',
                 'repayment': 'openRepayment', 'partners': 'openPartners', 'commission': 'openCommission'}
VERBS = {'add', 'delete', 'edit', 'search', 'print', 'export', 'close', 'cancel', 'save', 'pick', 'browse',
         'import', 'repay', 'pay', 'find', 'compute', 'manage', 'register', 'unregister', 'show'}
# Handlers whose control the forms do not hold, named by what they do (from their comments).
HANDLERS = {
    'FormShow': 'prepareOnShow', 'FormCreate': 'buildForm', 'FormClose': 'finishOnClose',
    'SBCgjhClick': 'showPurchaseMode', 'SBXschClick': 'showSalesMode', 'SBKCCKClick': 'showStockPage',
    'SBKCLRClick': 'showProductProfit', 'SBSZClick': 'showIncomePage', 'SBYGGLClick': 'showUsersPage',
    'MGHSQKClick': 'openSupplierDebts', 'MKHQKClick': 'openCustomerDebts', 'cgmrfwClick': 'chooseDefaultRange',
    'xsmrfwClick': 'chooseDefaultRange', 'MenuDREXECELClick': 'openWorkbookImport', 'INITCOLUMNClick': 'resetColumns',
    'NKHXSTJClick': 'showCustomerSales', 'NRXSTJClick': 'showDaySales', 'MenuItem26Click': 'showSalesReturns',
    'cgsheetinit': 'preparePurchasePage', 'Timer1Timer': 'tick', 'But_find1Click': 'runPanelSearch',
    'Butto_inClick': 'addRecord', 'BTNSCHKJLClick': 'deleteRepaymentRecords', 'BTNXFALLClick': 'showAllRepayments',
    'SBPrintZZSYClick': 'printFinalProfit', 'SBZZSYEXCClick': 'exportFinalProfit', 'bthkexcelClick': 'exportRepayments',
    'btqkprintClick': 'printDebts', 'btxfexcelClick': 'exportReports', 'btqbhyqkClick': 'showAllDebts',
    'btncxszClick': 'resetSearch', 'btnczcxClick': 'runRepaymentSearch', 'btnqkcxClick': 'runDebtSearch',
    'ClearPurchaseEntry': 'clearPurchaseEntry', 'ClearSalesEntry': 'clearSalesEntry',
    'LoadColumnLayout': 'loadColumnLayout', 'SaveColumnLayout': 'saveColumnLayout',
    'RestoreColumnLayout': 'restoreColumnLayout', 'PeriodKindCaption': 'kindCaptionOf', 'ExtractBetween': 'textBetween', 'PeriodCaption': 'captionOfPeriod',
}
HANDLER_OVERRIDES = {
    ('StockProfitPage', 'spSkinButton11Click'): 'cancelSearch', ('TFrmQkhk', 'DBhkjlCellClick'): 'repaymentsGridRowClicked',
    ('SalesPage', 'But_findClick'): 'runPanelSearch', ('IncomePage', 'szallbtnClick'): 'showAllRecords',
    ('IncomePage', 'szfindbtnClick'): 'openSearch', ('PartnersPage', 'SBKHGLAllClick'): 'showAllRecords',
    ('PartnersPage', 'SBKHGLQueryClick'): 'openSearch', ('UsersPage', 'but_sureClick'): 'saveUser',
    ('SmsAccountPanel', 'btzcClick'): 'openRegistration', ('IncomePage', 'RBSZZLClick'): 'kindOptionClicked',
    ('TFrmHdlx', 'TreeView1Change'): 'itemTreeChanged', ('PurchasePage', 'Edit_productcountChange'): 'quantityEditChanged',
    ('TFrmQkhk', 'spSkinButton3Click'): 'openRepaymentSearch',
}
NOT_HANDLERS = {'setCheckedAndClick', 'titleClick', 'connectChange', 'permitChange', 'currentIndexChanged'}
CONTROL_OVERRIDES.update({
    ('PurchasePage', 'Edit_productcount'): 'quantityEdit', ('SalesPage', 'CEdit_productcount'): 'quantityEdit',
    ('PurchasePage', 'labkccg'): 'stockLabel', ('SalesPage', 'Labkhqkje'): 'customerDebtLabel',
    ('TFrmCYDX', 'edDX'): 'phraseText', ('IncomePage', 'szallbtn'): 'showAllButton', ('IncomePage', 'szfindbtn'): 'openSearchButton',
    ('PartnersPage', 'SBKHGLAll'): 'showAllButton', ('PartnersPage', 'SBKHGLQuery'): 'openSearchButton',
    ('UsersPage', 'but_sure'): 'saveButton', ('SmsAccountPanel', 'btzc'): 'openRegistrationButton',
    ('IncomePage', 'RBSZZL'): 'kindChoice', ('IncomePage', 'RBmx'): 'detailChoice', ('IncomePage', 'Panelsz'): 'searchPanel',
    ('PartnersPage', 'PalKhgl'): 'searchPanel', ('PartnersPage', 'EdfindKh'): 'searchEdit', ('PartnersPage', 'Memokhfind'): 'searchHintText',
    ('StockQueryPanel', 'PanelFind'): 'searchPanel', ('StockProfitPage', 'plkcbj'): 'alarmPanel',
    ('TFrmHdlx', 'TreeView1'): 'itemTree', ('TFrmHdmc', 'TreeView1'): 'kindTree', ('TFrmDREXECEL', 'EDDATAPATH'): 'fileEdit',
    ('TFrmDRBG', 'Memo1'): 'reportText', ('TFrmHK', 'spSkinMemo1'): 'helpText', ('TFrmYGTC', 'GBTCB'): 'commissionGroup',
    ('PurchasePage', 'GPCG'): 'listGroup', ('SalesPage', 'GPXS'): 'listGroup', ('SalesPage', 'spSkinPanel14'): 'entryPanel',
    ('IncomePage', 'spSkinGroupBox1'): 'entryGroup', ('TFrm_findcode', 'LabKeys'): 'keysLabel', ('TJH_findcode', 'LabKeys'): 'keysLabel',
    ('SmsAccountPanel', 'lbHint'): 'hintLabel', ('PurchasePage', 'lcgqk'): 'owedCaptionLabel', ('SalesPage', 'lxsqk'): 'owedCaptionLabel',
    ('PurchasePage', 'spSkinLabel50'): 'operatorCaptionLabel', ('IncomePage', 'Comcxhdmc'): 'searchItemBox',
    ('IncomePage', 'comwldw'): 'partnerBox', ('IncomePage', 'Comwldw1'): 'searchPartnerBox', ('IncomePage', 'szjsr'): 'handlerBox',
    ('IncomePage', 'Comjsr1'): 'searchHandlerBox', ('IncomePage', 'spSkinLabel5'): 'handlerLabel', ('IncomePage', 'spSkinLabel10'): 'searchHandlerLabel',
    ('IncomePage', 'spSkinLabel7'): 'searchItemLabel', ('IncomePage', 'spSkinLabel9'): 'searchPartnerLabel',
    ('IncomePage', 'spSkinButton14'): 'searchAllButton', ('IncomePage', 'spSkinButton8'): 'searchButton', ('IncomePage', 'spSkinButton4'): 'cancelSearchButton',
    ('PartnersPage', 'SBFINDKhglALL'): 'searchAllButton', ('PartnersPage', 'SBFindKH'): 'searchButton', ('PartnersPage', 'SBCANCELFIND'): 'cancelSearchButton',
    ('TFrmHK', 'LABTHDXQK'): 'returnsDebtLabel', ('TFrmHK', 'LKHHJQK'): 'totalDebtLabel', ('TFrmHK', 'Labfb'): 'tickHintLabel',
    ('TFrm_findcode', 'spSkinButton1'): 'searchButton', ('TJH_findcode', 'spSkinButton1'): 'searchButton',
    ('SalesPage', 'LabClass'): 'classCaptionLabel', ('SalesPage', 'LabName'): 'nameCaptionLabel',
    ('SalesPage', 'Edit_productClass'): 'classLabel', ('SalesPage', 'Edit_product'): 'nameLabel',
    ('TJH_findcode', 'Com_productClass'): 'classLabel', ('TJH_findcode', 'com_product'): 'nameLabel',
    ('TJH_findcode', 'LabClass'): 'classCaptionLabel', ('TJH_findcode', 'LabName'): 'nameCaptionLabel',
    ('TJH_findcode', 'Com_number'): 'codeEdit',
})

# The product fields carry one set of names in every window (as the query panels already do).
for _w in ('PurchasePage', 'TFrm_findcode', 'TJH_findcode', 'StockQueryPanel', 'SalesPage'):
    CONTROL_OVERRIDES.update({(_w, 'LabClass'): 'classLabel', (_w, 'LabName'): 'nameLabel', (_w, 'LabSpec'): 'specLabel',
                              (_w, 'LabCode'): 'codeLabel'})
for _w in ('PurchasePage', 'TFrm_findcode', 'TJH_findcode'):
    CONTROL_OVERRIDES.update({(_w, 'Com_productClass'): 'productClass', (_w, 'Com_product'): 'productName',
                              (_w, 'com_product'): 'productName', (_w, 'Com_model'): 'productSpec', (_w, 'Com_number'): 'productCode'})
CONTROL_OVERRIDES.update({('SalesPage', 'Edit_productClass'): 'productClass', ('SalesPage', 'Edit_product'): 'productName',
                          ('SalesPage', 'Edit_productmodul'): 'productSpec', ('SalesPage', 'Edit_productNumber'): 'productCode',
                          ('StockQueryPanel', 'Com_productClassXSTJ'): 'productClass', ('StockQueryPanel', 'Com_productXSTJ'): 'productName',
                          ('StockQueryPanel', 'Com_modelXSTJ'): 'productSpec', ('StockQueryPanel', 'Com_numberXSTJ'): 'productCode',
                          ('TFrmHdlx', 'TreeView1'): 'typeTree', ('TFrmHdmc', 'TreeView1'): 'typeTree',
                          ('TFrmHdmc', 'Com_productClass'): 'itemTypeEdit', ('TFrmHdmc', 'Com_product'): 'itemNameEdit'})
for _k in [k for k in CONTROL_OVERRIDES if k[0] in ('SalesPage', 'TJH_findcode') and CONTROL_OVERRIDES[k] in ('classCaptionLabel', 'nameCaptionLabel', 'codeEdit')]:
    del CONTROL_OVERRIDES[_k]

# Controls the windows build in code, named in code (where they are not in a form).
CODE_CONTROLS = [
    ('TFrmQkhk', 'DBGridEh1', 'm_debtorsGrid', 'partners with debt'), ('TFrmQkhk', 'DBGridEh2', 'm_debtRowsGrid', 'movement rows with debt'),
    ('TFrmQkhk', 'DBhkjl', 'm_repaymentsGrid', 'repayment records'),
    ('TFrmQkhk', 'btqbhyqk', 'm_allDebtsButton', '全部欠款记录'), ('TFrmQkhk', 'spSkinButton10', 'm_openDebtSearchButton', '查询'),
    ('TFrmQkhk', 'spSkinButton6', 'm_exportDebtsButton', '导出EXCEL'), ('TFrmQkhk', 'spSkinButton8', 'm_printDebtsButton', '打印'),
    ('TFrmQkhk', 'spSkinButton9', 'm_closeDebtsButton', '关闭(ESC)'), ('TFrmQkhk', 'But_find1', 'm_debtSearchButton', '查询'),
    ('TFrmQkhk', 'spSkinButton4', 'm_debtSearchAllButton', '全部欠款记录'), ('TFrmQkhk', 'spSkinButton1', 'm_debtSearchCancelButton', '取消'),
    ('TFrmQkhk', 'BTNXFALL', 'm_allRepaymentsButton', '全部还款记录'), ('TFrmQkhk', 'spSkinButton3', 'm_openRepaymentSearchButton', '查询'),
    ('TFrmQkhk', 'btxfexcel', 'm_exportRepaymentsButton', '导出EXCEL'), ('TFrmQkhk', 'btxfprint', 'm_printRepaymentsButton', '打印'),
    ('TFrmQkhk', 'BTNSCHKJL', 'm_deleteRepaymentsButton', '删除历史还款记录'), ('TFrmQkhk', 'spSkinButton2', 'm_closeRepaymentsButton', '关闭(ESC)'),
    ('TFrmQkhk', 'TFrmKHqkhk', 'customerDebtsWindow', 'object name of the customers window'),
    ('TFrmQkhk', 'TFrmGHSqkhk', 'supplierDebtsWindow', 'object name of the suppliers window'),
    ('FinalProfitPanel', 'DBGridEh7', 'finalProfitGrid', 'final profit summary'),
    ('PersonProfitPage', 'spSkinButton36', 'customerEmployeeProfitButton', '员工利润 on the customer profit page'),
    ('MovementQueryPanel', 'spSkinButton1', 'purchaseCancelButton', '取消 of the purchase query panel'),
    ('MovementQueryPanel', 'spSkinButton5', 'salesAllButton', '全部记录 of the sales query panel'),
    ('MovementQueryPanel', 'spSkinLabel51', 'purchaseOperatorLabel', '进货人 of the purchase query panel'),
    ('MovementQueryPanel', 'spSkinLabel52', 'salesOperatorLabel', '出货人 of the sales query panel'),
    ('*', 'spSkinSpeedButton2', 'usersToolButton', '员工管理 tool button'),
]
