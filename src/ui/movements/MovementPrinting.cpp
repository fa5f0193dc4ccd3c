/*
 * Builds the print drop-down of a movement page and runs its print commands against the rows the
 * page shows. The list report, document and designer commands each gather the rows through rows()
 * and pass them, with the signed-in user's name, to PrintCommands, then run the page's refresh
 * callback on the way out, even when the command throws. The print header command only shows the
 * shared header dialog and runs no refresh. The shell, grid and shown-list objects are held by
 * reference, so they must outlive this object.
 */
#include "MovementPrinting.h"

#include "DataGrid.h"
#include "PrintHeaderDialog.h"
#include "ShellActions.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>

// Parented to the page, so Qt deletes it with the page; the menu is parented to the page as well.
MovementPrinting::MovementPrinting(ShellActions &main, DataGrid &grid, const MovementListLoader::Shown &shown,
                                   std::function<void()> refresh, QWidget *page)
    : QObject(page)
    , m_main(main)
    , m_grid(grid)
    , m_shown(shown)
    , m_refresh(std::move(refresh))
    , m_menu(new QMenu(page))
{
    m_menu->setObjectName(QStringLiteral("printMenu"));
    // Each entry gives an action's object name, its menu text and the member it runs; the actions
    // are added to the menu in this order.
    const struct
    {
        const char *name;
        QString text;
        void (MovementPrinting::*command)();
    } items[] = {
        {"printListAction", QStringLiteral("报表打印（可以打印月报表，年报表，商品分类表等）"), &MovementPrinting::printListReport},
        {"printDocumentAction", QStringLiteral("单据打印（先按\"查询\"按钮过滤选择客户后再打印）"), &MovementPrinting::printDocument},
        {"printHeaderAction", QStringLiteral("打印信息设置（输入贵公司名称，联系方式等，将在打印的单据上体现）"),
         &MovementPrinting::openPrintHeaderSettings},
        {"reportDesignerAction", QStringLiteral("打印设计器（根据自己的需求任意调整打印后的单据样式）"),
         &MovementPrinting::openReportDesigner},
    };
    for (const auto &item : items) {
        QAction *action = m_menu->addAction(item.text);
        action->setObjectName(QString::fromLatin1(item.name));
        // The member pointer from the table is connected directly, so each action calls its own
        // command on this object.
        connect(action, &QAction::triggered, this, item.command);
    }
}

// Combines the shell's purchase and sales modes, the SQL and binds of the list now shown, and the
// ids of the rows to print.
PrintCommands::MovementRows MovementPrinting::rows() const
{
    PrintCommands::MovementRows rows;
    rows.purchaseMode = m_main.purchaseMode();
    rows.salesMode = m_main.salesMode();
    rows.list = {m_shown.sql, m_shown.binds};
    const QString id = QStringLiteral("id");
    QList<int> printed = m_grid.selectedRows();
    // With no selection every row is printed: a grid of 3 rows and no selection gives rows 0, 1
    // and 2.
    if (printed.isEmpty())
        for (int row = 0; row < m_grid.rowCount(); ++row)
            printed << row;
    rows.ids.reserve(printed.size());
    for (int row : std::as_const(printed))
        rows.ids << m_grid.value(row, id).toLongLong();
    return rows;
}

void MovementPrinting::afterCommand()
{
    // An empty std::function would throw std::bad_function_call when called, so the check is
    // needed when no refresh was given.
    if (m_refresh)
        m_refresh();
}

void MovementPrinting::printListReport()
{
    // The guard runs afterCommand when the scope ends, including when PrintCommands throws, so the
    // page is refreshed whether or not anything printed.
    const auto refresh = qScopeGuard([this] { afterCommand(); });
    PrintCommands::printListReport(rows(), m_main.currentUserName());
}

void MovementPrinting::printDocument()
{
    const auto refresh = qScopeGuard([this] { afterCommand(); });
    PrintCommands::printDocument(rows(), m_main.currentUserName());
}

void MovementPrinting::openReportDesigner()
{
    const auto refresh = qScopeGuard([this] { afterCommand(); });
    PrintCommands::openReportDesigner(rows(), m_main.currentUserName());
}

void MovementPrinting::openPrintHeaderSettings()
{
    // One dialog for the main window, reused: every showing reads the stored values.
    auto *dialog = m_main.windowWidget()->findChild<PrintHeaderDialog *>(QString(), Qt::FindDirectChildrenOnly);
    // The dialog is looked up among the window's direct children, so the first call creates it and
    // every later call reuses it.
    if (!dialog)
        dialog = new PrintHeaderDialog(m_main.windowWidget());
    dialog->exec();
}
