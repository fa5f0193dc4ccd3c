/*
 * Base lookup dialog behaviour: a subclass calls wireControls once its form is set up, which
 * connects the buttons, the search box and the grid to the subclass's takeRow, confirm and
 * closeWindow. It also installs this object as key filter on the focusable children. loadGrid
 * raises m_loading while the grid reloads, so current-row changes during the load are ignored, and
 * then takes row 0 itself. Showing the window from the program runs prepareOnShow.
 */
#include "ProductLookupWindow.h"

#include "DataGrid.h"
#include "ProductLookupGrid.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>
#include <QTableView>

ProductLookupWindow::ProductLookupWindow(QWidget *parent)
    : QDialog(parent)
{
}

void ProductLookupWindow::wireControls(const Controls &controls)
{
    m_controls = controls;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    connect(controls.searchEdit, &QLineEdit::textChanged, this, &ProductLookupWindow::searchEditChanged);
    connect(controls.okButton, &QAbstractButton::clicked, this, [this] { confirm(); });
    connect(controls.searchButton, &QAbstractButton::clicked, this, [this] { confirm(); });
    connect(controls.closeButton, &QAbstractButton::clicked, this, [this] { closeWindow(); });

    DataGrid *grid = controls.grid;
    connect(grid, &DataGrid::rowClicked, this, [this](int row, const QVariantMap &) { takeRow(row); });
    // While loadGrid replaces the grid's contents the current row can move, and m_loading stops
    // those moves from taking rows before the load has finished.
    connect(grid, &DataGrid::currentRowChanged, this, [this](int row) {
        if (!m_loading)
            takeRow(row);
    });
    // The row is taken before confirm, so confirm sees the product that was double-clicked.
    connect(grid->view(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        takeRow(index.row());
        confirm();
    });

    // Only children existing now, and able to take focus, get the filter; widgets created later
    // are not filtered.
    for (QWidget *child : findChildren<QWidget *>())
        if (child->focusPolicy() != Qt::NoFocus)
            child->installEventFilter(this);
}

void ProductLookupWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; only a show from the program prepares the window again.
    if (!event->spontaneous())
        prepareOnShow();
}

bool ProductLookupWindow::loadGrid(const ProductLookup::GridQuery &query)
{
    DataGrid *grid = m_controls.grid;
    m_loading = true;
    const bool loaded = loadLookupGrid(grid, query);
    m_loading = false;
    // An empty result takes no row, so the boxes keep the product they had.
    if (loaded && grid->rowCount() > 0) {
        grid->setCurrentRow(0);
        takeRow(0);
    }
    return loaded;
}

void ProductLookupWindow::searchEditChanged()
{
    // The load result is not checked; when the statement fails the grid keeps its old rows, and
    // the row count below reflects those.
    loadGrid(ProductLookup::fuzzySearch(m_controls.searchEdit->text()));
    if (m_controls.grid->rowCount() == 0)
        searchFoundNothing();
}

void ProductLookupWindow::focusGrid()
{
    m_controls.grid->view()->setFocus();
    // With no current row this passes -1, so takeRow must accept rows outside the grid.
    takeRow(m_controls.grid->currentRow());
}

bool ProductLookupWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Handled keys return true, so neither the focused control nor the dialog processes them as
    // well.
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Escape:
            closeWindow();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            confirm();
            return true;
        case Qt::Key_F2:
            m_controls.firstBox->setFocus();
            return true;
        case Qt::Key_F5:
            m_controls.searchEdit->setFocus();
            return true;
        case Qt::Key_F6:
            focusGrid();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
