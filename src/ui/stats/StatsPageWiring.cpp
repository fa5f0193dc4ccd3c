/*
 * Helpers the statistics pages share: sizing a grid to its columns, linking the export and side
 * buttons to the shell's actions, running a combo box's commit once per new text, and reporting
 * when a page is shown and left. The functions are independent of one another. A ComboCommit keeps
 * one last-tried key that both of its handlers for a box read and write, and onPageShownAndLeft
 * keeps one shown flag that its page and close handlers share.
 */
#include "StatsPageWiring.h"

#include "GridExport.h"
#include "SeriesChart.h"

#include "ColumnLayout.h"
#include "DataGrid.h"
#include "ShellActions.h"

#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <memory>

namespace StatsPageWiring {

void setColumnWidths(DataGrid &grid, const QList<int> &widths)
{
    // The total below adds up the scaled widths, not the ones passed in, so the minimum width
    // follows the grid's font.
    const QList<int> scaled = ColumnLayout::scaledWidths(grid, widths);
    int total = 0;
    for (int column = 0; column < scaled.size(); ++column) {
        grid.setColumnWidth(column, scaled.at(column));
        total += scaled.at(column);
    }
    QTableView *view = grid.view();
    // Columns plus the vertical scroll bar's hinted width, the frame on both sides and 4 pixels of
    // slack; for example, columns of 100 and 80, a 17-pixel scroll bar and a 1-pixel frame give
    // 180 + 17 + 2 + 4 = 203.
    grid.setMinimumWidth(total + view->verticalScrollBar()->sizeHint().width() + 2 * view->frameWidth() + 4);
}

void wireExport(QPushButton *button, DataGrid *grid, const SeriesChart *chart)
{
    // The title is read at click time, so the export carries the chart's current title; the grid
    // and chart must outlive the button, which is the connection's context.
    QObject::connect(button, &QPushButton::clicked, button,
                     [grid, chart] { exportGridToWorkbook(*grid, {chart->title()}); });
}

void wireSideButtons(ShellActions &window, const SideButtons &b)
{
    // Each button triggers its shell action, so it takes the same path as the menu command.
    const std::pair<QPushButton *, QAction *> links[] = {
        {b.month, window.commandAction(ShellCommand::MonthSales)},
        {b.day, window.commandAction(ShellCommand::DaySales)},
        {b.employee, window.commandAction(ShellCommand::EmployeeSales)},
        {b.customer, window.commandAction(ShellCommand::CustomerSales)},
        {b.customerDebt, window.commandAction(ShellCommand::CustomerDebts)},
        {b.supplierDebt, window.commandAction(ShellCommand::SupplierDebts)},
    };
    for (const auto &[button, action] : links)
        QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
}

void ComboCommit::watch(QComboBox *box, QObject *context, const std::function<void()> &committed,
                        const std::function<QString()> &currentKey)
{
    // The handlers capture this, so the ComboCommit must live as long as the context keeps the
    // connections.
    QObject::connect(box, &QComboBox::activated, context, [this, box, committed, currentKey] {
        // Qt's combo box also says activated when its line edit loses the
        // focus holding a listed text other than the current item's: leaving
        // the box (for another page, say) with the text last tried runs
        // nothing, as editingFinished below does (it ran the month page's
        // statement again on the way to the daily page).
        const bool leaving = !box->hasFocus() && !(box->lineEdit() && box->lineEdit()->hasFocus())
            && !(box->view() && box->view()->isVisible());
        // Leaving with a different text still runs; only a repeat of the last-tried key is
        // skipped.
        if (leaving && currentKey() == m_lastTried)
            return;
        // Recorded before committed() runs, so the editingFinished that follows an Enter sees the
        // same key and stays silent.
        m_lastTried = currentKey();
        committed();
    });
    // Only an editable box has a line edit; a list-only box commits through activated alone.
    if (QLineEdit *edit = box->lineEdit())
        QObject::connect(edit, &QLineEdit::editingFinished, context, [this, committed, currentKey] {
            // Enter on a listed text has already run through activated.
            if (currentKey() == m_lastTried)
                return;
            m_lastTried = currentKey();
            committed();
        });
}

void onPageShownAndLeft(ShellActions &window, QWidget *page, QObject *context, const std::function<void()> &shown,
                        const std::function<void()> &left)
{
    // Heap flag shared by both handlers; it lives as long as either connection.
    auto isShown = std::make_shared<bool>(false);
    window.onPageActivated(context, [page, isShown, shown, left](QWidget *p) {
        // shown runs on every activation of this page, even a repeated one; left runs only once
        // per showing, when another page follows.
        if (p == page) {
            *isShown = true;
            shown();
        } else if (*isShown) {
            *isShown = false;
            left();
        }
    });
    window.onClosed(context, [isShown, left] {
        // Reset here too, so a later activation of another page does not call left a second time.
        if (*isShown) {
            *isShown = false;
            left();
        }
    });
}

}
