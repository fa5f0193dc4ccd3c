/*
 * Shared setup and grid helpers for the income tests. IncomeTestBase holds the fixed clock, test
 * database and recorders for its whole life. The free functions find, list or select DataGrid rows
 * by the text shown in a field.
 */
#pragma once
#include "Clock.h"
#include "DataGrid.h"
#include "RecordingDesktop.h"
#include "RecordingMessages.h"
#include "Sql.h"
#include "TestDatabase.h"

#include <QItemSelectionModel>
#include <QSqlQuery>
#include <QTableView>

#include <memory>

// What every income test needs: a fresh database, recorded messages and a
// fixed day (2024-05-20).
struct IncomeTestBase {
    IncomeTestBase()
        : clock(QDate(2024, 5, 20))
    {
        // The fixed clock is installed before any page is built, so date defaults read 2024-05-20.
        // The destructor installs nullptr again, so the clock is never used after the base is
        // gone.
        Clock::install(&clock);
    }
    ~IncomeTestBase() { Clock::install(nullptr); }

    FixedClock clock;
    TestDatabase db;
    RecordingMessages messages;
    RecordingDesktop desktop;
};

inline int rowOf(DataGrid *grid, const QString &field, const QString &value)
{
    // Linear scan comparing display strings. It returns the first match, or -1 when nothing
    // matches or the grid is empty.
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->value(row, field).toString() == value)
            return row;
    return -1;
}

inline QStringList listed(DataGrid *grid, const QString &field)
{
    QStringList out;
    for (int row = 0; row < grid->rowCount(); ++row)
        out << grid->value(row, field).toString();
    return out;
}

inline void selectRows(DataGrid *grid, const QList<int> &rows)
{
    QItemSelectionModel *selection = grid->view()->selectionModel();
    selection->clearSelection();
    // The selection is cleared first, so only the given rows end up selected. Column 1 merely
    // locates the row; the Rows flag selects all of it.
    for (int row : rows)
        selection->select(grid->model()->index(row, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}
