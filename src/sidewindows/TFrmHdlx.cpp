/*
 * Lists activity items from ActivityItems, filtered either by the type tree or by the name edit.
 * m_shown keeps the last statement that loaded, so every reload repeats the current filter.
 * Clicking a row records its id and copies its type, name and memo into the shared TFrmHdmc
 * editor. Add and edit set that editor's mode and id and run it through runDialog, reloading when
 * it is accepted. Picking sets PickedName and PickedType for the caller.
 */
#include "TFrmHdlx.h"
#include "ui_TFrmHdlx.h"

#include "ColumnLayout.h"
#include "Grid.h"
#include <QTableView>
#include "Messages.h"
#include "Sql.h"
#include "TFrmHdmc.h"
#include "ui_TFrmHdmc.h"

namespace {
void tell(const QString &text)
{
    Messages::get().box(text, QStringLiteral("提示"));
}
}

TFrmHdlx::TFrmHdlx(TFrmHdmc &dialog, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TFrmHdlx)
    , m_dialog(dialog)
{
    ui->setupUi(this);
    runDialog = [](TFrmHdmc &d) { return d.exec(); };

    // The root holds one child per type. Because it has children, treeType returns empty for it,
    // which lists every type.
    auto *root = new QTreeWidgetItem(QStringList{ActivityItems::allTypesCaption()});
    for (const QString &type : ActivityItems::types())
        root->addChild(new QTreeWidgetItem(QStringList{type}));
    ui->TreeView1->addTopLevelItem(root);
    ui->TreeView1->expandAll();

    connect(ui->TreeView1, &QTreeWidget::currentItemChanged, this, [this] { TreeView1Change(); });
    connect(ui->Edbh, &QLineEdit::textChanged, this, [this] { EdbhChange(); });
    connect(ui->DBGridEh7, &DataGrid::rowClicked, this, [this](int row, const QVariantMap &) { DBGridEh7CellClick(row); });
    connect(ui->DBGridEh7->view(), &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { DBGridEh7DblClick(index.row()); });
    connect(ui->btnadd, &QPushButton::clicked, this, &TFrmHdlx::btnaddClick);
    connect(ui->btnedit, &QPushButton::clicked, this, &TFrmHdlx::btneditClick);
    connect(ui->BtnDel, &QPushButton::clicked, this, &TFrmHdlx::BtnDelClick);
    connect(ui->BtnSelSP, &QPushButton::clicked, this, &TFrmHdlx::BtnSelSPClick);

    // An empty type gives the same list as the root node.
    load(ActivityItems::listOfType(QString()));
}

TFrmHdlx::~TFrmHdlx()
{
    delete ui;
}

void TFrmHdlx::showEvent(QShowEvent *event)
{
    // Clearing the earlier pick before the show keeps a reopened dialog from returning it.
    FormShow();
    QDialog::showEvent(event);
}

void TFrmHdlx::FormShow()
{
    PickedName.clear();
    PickedType.clear();
}

void TFrmHdlx::load(const ActivityItems::Statement &statement)
{
    DataGrid *grid = ui->DBGridEh7;
    try {
        // On failure the previous statement, selection and buttons stay as they were.
        grid->setQuery(statement.sql, statement.binds);
    } catch (const Sql::Error &e) {
        tell(e.message());
        return;
    }
    m_shown = statement;
    grid->hideColumns({QStringLiteral("id")});
    ColumnLayout::setDefaultWidths(*grid, {160, 100, 200});
    SelectedItemId.clear();
    ui->btnedit->setEnabled(false);
    ui->BtnDel->setEnabled(false);
}

QString TFrmHdlx::treeType() const
{
    const QTreeWidgetItem *node = ui->TreeView1->currentItem();
    // Only a leaf node yields a type; the root or no current item gives an empty type.
    return node && node->childCount() == 0 ? node->text(0) : QString();
}

void TFrmHdlx::TreeView1Change()
{
    load(ActivityItems::listOfType(treeType()));
}

void TFrmHdlx::EdbhChange()
{
    // Each edit of the name reloads by name, and that statement replaces the type filter in
    // m_shown.
    load(ActivityItems::listByName(ui->Edbh->text()));
}

void TFrmHdlx::DBGridEh7CellClick(int row)
{
    DataGrid *grid = ui->DBGridEh7;
    if (row < 0 || row >= grid->rowCount())
        return;
    SelectedItemId = grid->value(row, QStringLiteral("id")).toString();
    // A row without an id leaves the buttons and the editor untouched.
    if (SelectedItemId.isEmpty())
        return;
    ui->btnedit->setEnabled(true);
    ui->BtnDel->setEnabled(true);
    m_clickedName = grid->value(row, QStringLiteral("活动名称")).toString();
    m_clickedMemo = grid->value(row, QStringLiteral("备注")).toString();
    // The editor is filled on every click, so it already holds the clicked item when edit is
    // chosen.
    Ui::TFrmHdmc &d = m_dialog.form();
    d.Com_productClass->setText(grid->value(row, QStringLiteral("活动类型")).toString());
    d.Com_product->setText(m_clickedName);
    d.memo_rk->setText(m_clickedMemo);
}

bool TFrmHdlx::pick(int row)
{
    DataGrid *grid = ui->DBGridEh7;
    // The row is not checked against the grid size here; callers pass -1 when no row is known.
    if (SelectedItemId.isEmpty() || row < 0) {
        tell(QStringLiteral("你尚未在下表中选择某一活动。"));
        return false;
    }
    PickedName = grid->value(row, QStringLiteral("活动名称")).toString();
    PickedType = grid->value(row, QStringLiteral("活动类型")).toString();
    return true;
}

void TFrmHdlx::DBGridEh7DblClick(int row)
{
    DataGrid *grid = ui->DBGridEh7;
    // Only the id is set here; the buttons and the editor fields are left as they were.
    SelectedItemId = row >= 0 && row < grid->rowCount() ? grid->value(row, QStringLiteral("id")).toString() : QString();
    if (pick(row))
        accept();
}

void TFrmHdlx::BtnSelSPClick()
{
    // The row chosen is the one last clicked, wherever the cursor went since.
    int row = -1;
    DataGrid *grid = ui->DBGridEh7;
    // If several rows carry the id, the last one wins.
    for (int r = 0; r < grid->rowCount() && !SelectedItemId.isEmpty(); ++r)
        if (grid->value(r, QStringLiteral("id")).toString() == SelectedItemId)
            row = r;
    pick(row);
    accept();
}

void TFrmHdlx::showDialog()
{
    // The list is reloaded only after an accepted edit, using the current filter.
    if (runDialog(m_dialog) == QDialog::Accepted)
        load(m_shown);
}

void TFrmHdlx::btnaddClick()
{
    ui->TreeView1->setFocus();
    Ui::TFrmHdmc &d = m_dialog.form();
    d.TreeView1->hide();
    // Mode 0 with id -1 sets the editor up to add an item; its own tree is hidden.
    m_dialog.EditMode = 0;
    m_dialog.EditedId = -1;
    const QString type = treeType();
    if (!type.isEmpty())
        d.Com_productClass->setText(type);
    d.Com_product->clear();
    if (d.Com_productClass->text().isEmpty())
        d.Com_productClass->setText(ActivityItems::types().first());
    showDialog();
}

void TFrmHdlx::btneditClick()
{
    if (SelectedItemId.isEmpty()) {
        tell(QStringLiteral("当前表记录为空。"));
        return;
    }
    Ui::TFrmHdmc &d = m_dialog.form();
    d.TreeView1->hide();
    m_dialog.EditMode = 1;
    // Mode 1 makes the editor change the item with the clicked id.
    m_dialog.EditedId = SelectedItemId.toLongLong();
    const QString type = treeType();
    if (!type.isEmpty())
        d.Com_productClass->setText(type);
    // An add since the click may have emptied the name; edit the clicked item.
    d.Com_product->setText(m_clickedName);
    d.memo_rk->setText(m_clickedMemo);
    showDialog();
}

void TFrmHdlx::BtnDelClick()
{
    if (SelectedItemId.isEmpty()) {
        tell(QStringLiteral("当前表记录为空。"));
        return;
    }
    DataGrid *grid = ui->DBGridEh7;
    QList<qint64> ids;
    for (const QVariant &id : grid->selectedValues(QStringLiteral("id")))
        ids << id.toLongLong();
    // A selection of one row or none falls back to the clicked row.
    if (ids.size() <= 1)
        ids = {SelectedItemId.toLongLong()};
    const QString question = ids.size() > 1
        ? QStringLiteral("您确定要删除选中的这") + QString::number(ids.size()) + QStringLiteral("条记录吗？！")
        : QStringLiteral("您确定要删除这条记录吗？！");
    if (!Messages::get().question(question, QStringLiteral("提示")))
        return;
    int deleted = 0;
    try {
        deleted = ActivityItems::remove(ids);
    } catch (const Sql::Error &) {
        // A database error counts as nothing deleted and is reported as a failure.
        deleted = 0;
    }
    tell(deleted > 0 ? QStringLiteral("删除记录成功！") : QStringLiteral("数据处理失败！"));
    // The reload keeps the current filter and clears the selection.
    load(m_shown);
}
