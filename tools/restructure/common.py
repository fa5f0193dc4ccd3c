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
