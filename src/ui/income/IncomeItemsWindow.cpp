/*
 * Lists activity items with a type tree (an all-types root over the fixed types), a name search
 * box and a grid, with add, edit, delete and pick. Each filter change goes through load, which
 * keeps the last working statement in m_shown, so the same list is loaded again after an add, edit
 * or delete. A row click remembers the id, name and remark and fills the shared IncomeItemDialog's
 * fields. Add and edit set that dialog's mode and fields, run it through runDialog and reload on
 * Accepted. Double-click and the pick button set pickedName and pickedType, then accept the
 * window.
 */
#include "IncomeItemsWindow.h"
#include "ui_IncomeItemsWindow.h"

#include "ColumnLayout.h"
#include "DataGrid.h"
#include <QTableView>
#include "DeleteFlow.h"
#include "Messages.h"
#include "SqlError.h"
#include "IncomeItemDialog.h"
#include "ui_IncomeItemDialog.h"

IncomeItemsWindow::IncomeItemsWindow(IncomeItemDialog &dialog, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::IncomeItemsWindow)
    , m_dialog(dialog)
{
    ui->setupUi(this);
    // showDialog only reads the result code, so runDialog can be replaced by anything that returns
    // one.
    runDialog = [](IncomeItemDialog &d) { return d.exec(); };

    // The root has children, so treeType gives an empty type for it.
    auto *root = new QTreeWidgetItem(QStringList{ActivityItems::allTypesCaption()});
    for (const QString &type : ActivityItems::types())
        root->addChild(new QTreeWidgetItem(QStringList{type}));
    ui->typeTree->addTopLevelItem(root);
    ui->typeTree->expandAll();

    // The tree and the search box each replace the list; the later change wins, and the two
    // filters are not combined.
    connect(ui->typeTree, &QTreeWidget::currentItemChanged, this, [this] { itemTreeChanged(); });
    connect(ui->searchEdit, &QLineEdit::textChanged, this, [this] { searchEditChanged(); });
    connect(ui->itemsGrid, &DataGrid::rowClicked, this, [this](int row, const QVariantMap &) { itemsGridRowClicked(row); });
    connect(ui->itemsGrid->view(), &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { itemsGridRowDoubleClicked(index.row()); });
    connect(ui->addButton, &QPushButton::clicked, this, &IncomeItemsWindow::addRecord);
    connect(ui->editButton, &QPushButton::clicked, this, &IncomeItemsWindow::editRecord);
    connect(ui->deleteButton, &QPushButton::clicked, this, &IncomeItemsWindow::deleteRecords);
    connect(ui->pickButton, &QPushButton::clicked, this, &IncomeItemsWindow::pickRow);

    // The first list is loaded with an empty type, as when the root is picked.
    load(ActivityItems::listOfType(QString()));
}

IncomeItemsWindow::~IncomeItemsWindow()
{
    delete ui;
}

void IncomeItemsWindow::showEvent(QShowEvent *event)
{
    prepareOnShow();
    QDialog::showEvent(event);
}

void IncomeItemsWindow::prepareOnShow()
{
    pickedName.clear();
    pickedType.clear();
}

void IncomeItemsWindow::load(const ActivityItems::Statement &statement)
{
    DataGrid *grid = ui->itemsGrid;
    try {
        grid->setQuery(statement.sql, statement.binds);
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
        // On failure m_shown keeps the previous statement, so a later reload reruns the last one
        // that worked.
        return;
    }
    m_shown = statement;
    // The id column is hidden but can still be read by name for clicks and deletes.
    grid->hideColumns({QStringLiteral("id")});
    ColumnLayout::setDefaultWidths(*grid, {160, 100, 200});
    // A new list drops the remembered id, and edit and delete stay off until the next click.
    selectedItemId.clear();
    ui->editButton->setEnabled(false);
    ui->deleteButton->setEnabled(false);
}

QString IncomeItemsWindow::treeType() const
{
    const QTreeWidgetItem *node = ui->typeTree->currentItem();
    // Only a leaf, one of the fixed types, yields a type; the root or no current item yields an
    // empty string.
    return node && node->childCount() == 0 ? node->text(0) : QString();
}

void IncomeItemsWindow::itemTreeChanged()
{
    load(ActivityItems::listOfType(treeType()));
}

void IncomeItemsWindow::searchEditChanged()
{
    load(ActivityItems::listByName(ui->searchEdit->text()));
}

void IncomeItemsWindow::itemsGridRowClicked(int row)
{
    DataGrid *grid = ui->itemsGrid;
    // A row outside the grid keeps the last selection.
    if (row < 0 || row >= grid->rowCount())
        return;
    selectedItemId = grid->value(row, QStringLiteral("id")).toString();
    // A row with no id leaves the buttons as they were.
    if (selectedItemId.isEmpty())
        return;
    ui->editButton->setEnabled(true);
    ui->deleteButton->setEnabled(true);
    m_clickedName = grid->value(row, QStringLiteral("活动名称")).toString();
    m_clickedMemo = grid->value(row, QStringLiteral("备注")).toString();
    // The dialog's fields are filled at click time; addRecord clears only the name, so an add
    // starts from the clicked row's type and remark.
    Ui::IncomeItemDialog &d = m_dialog.form();
    d.itemTypeEdit->setText(grid->value(row, QStringLiteral("活动类型")).toString());
    d.itemNameEdit->setText(m_clickedName);
    d.memoEdit->setText(m_clickedMemo);
}

bool IncomeItemsWindow::pick(int row)
{
    DataGrid *grid = ui->itemsGrid;
    // Both a remembered id and a found row are needed before a name and type are picked.
    if (selectedItemId.isEmpty() || row < 0) {
        Messages::hint(QStringLiteral("你尚未在下表中选择某一活动。"));
        return false;
    }
    pickedName = grid->value(row, QStringLiteral("活动名称")).toString();
    pickedType = grid->value(row, QStringLiteral("活动类型")).toString();
    return true;
}

void IncomeItemsWindow::itemsGridRowDoubleClicked(int row)
{
    DataGrid *grid = ui->itemsGrid;
    // The double-clicked row is selected here, so picking works without an earlier click; outside
    // the rows the id is cleared and pick refuses.
    selectedItemId = row >= 0 && row < grid->rowCount() ? grid->value(row, QStringLiteral("id")).toString() : QString();
    if (pick(row))
        accept();
}

void IncomeItemsWindow::pickRow()
{
    // The row chosen is the one last clicked, wherever the cursor went since.
    int row = -1;
    DataGrid *grid = ui->itemsGrid;
    // The scan is skipped when no id is remembered; with several matches the last one wins.
    for (int r = 0; r < grid->rowCount() && !selectedItemId.isEmpty(); ++r)
        if (grid->value(r, QStringLiteral("id")).toString() == selectedItemId)
            row = r;
    // pick shows the hint when no row matched the remembered id.
    pick(row);
    accept();
}

void IncomeItemsWindow::showDialog()
{
    // Only an Accepted dialog reloads, and it reloads the last statement, so the current filter
    // stays.
    if (runDialog(m_dialog) == QDialog::Accepted)
        load(m_shown);
}

void IncomeItemsWindow::addRecord()
{
    ui->typeTree->setFocus();
    Ui::IncomeItemDialog &d = m_dialog.form();
    d.typeTree->hide();
    // Mode and editedId are reset so that saveEntry adds a new item.
    m_dialog.mode = IncomeItemDialog::Mode::Add;
    m_dialog.editedId = -1;
    const QString type = treeType();
    // A leaf picked in the tree presets the type; otherwise the field keeps what an earlier click
    // or dialog left there, and an empty one gets the first fixed type.
    if (!type.isEmpty())
        d.itemTypeEdit->setText(type);
    d.itemNameEdit->clear();
    if (d.itemTypeEdit->text().isEmpty())
        d.itemTypeEdit->setText(ActivityItems::types().first());
    showDialog();
}

void IncomeItemsWindow::editRecord()
{
    if (selectedItemId.isEmpty()) {
        Messages::hint(QStringLiteral("当前表记录为空。"));
        return;
    }
    Ui::IncomeItemDialog &d = m_dialog.form();
    d.typeTree->hide();
    m_dialog.mode = IncomeItemDialog::Mode::Edit;
    // The id is the one from the last click or double-click.
    m_dialog.editedId = selectedItemId.toLongLong();
    const QString type = treeType();
    // A leaf picked in the tree overrides the clicked row's type, as in add.
    if (!type.isEmpty())
        d.itemTypeEdit->setText(type);
    // An add since the click may have emptied the name; edit the clicked item.
    d.itemNameEdit->setText(m_clickedName);
    d.memoEdit->setText(m_clickedMemo);
    showDialog();
}

void IncomeItemsWindow::deleteRecords()
{
    if (selectedItemId.isEmpty()) {
        Messages::hint(QStringLiteral("当前表记录为空。"));
        return;
    }
    QList<qint64> selected;
    for (const QVariant &id : ui->itemsGrid->selectedValues(QStringLiteral("id")))
        selected << id.toLongLong();
    // The list is loaded again only when the deletion was confirmed.
    if (DeleteFlow::run<qint64>(DeleteChoice::Rule::SeveralElseClicked, selected, selectedItemId.toLongLong(), {},
                                ActivityItems::remove)
            .confirmed())
        load(m_shown);
}
