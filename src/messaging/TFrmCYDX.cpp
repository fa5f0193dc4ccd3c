/*
 * Manages the common message texts kept by PhraseRecords in a grid whose hidden "id" column
 * identifies each row. Clicking a row records its id in SelectedPhraseId, copies its text into the
 * edDX memo and enables change and delete. Add, change and delete write through PhraseRecords and
 * then call load, which requeries the grid and clears the selection. Picking a row, by button or
 * by double click, finds it by the recorded id, sets ChosenText from the grid and accepts the
 * dialog.
 */
#include "TFrmCYDX.h"
#include "ui_TFrmCYDX.h"

#include "Messages.h"
#include "PhraseRecords.h"
#include "Sql.h"

#include <QHeaderView>
#include <QTableView>

namespace {
void tell(const QString &text)
{
    Messages::get().box(text, QStringLiteral("提示"));
}

const QString TextField = QStringLiteral("短信内容");
}

TFrmCYDX::TFrmCYDX(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TFrmCYDX)
{
    ui->setupUi(this);
    ui->DBGridEh1->setRowNumbersVisible(true);
    ui->DBGridEh1->setMultiSelect(true);

    // The column holds 255 characters; the memo takes no more, pasted text included.
    connect(ui->edDX, &QPlainTextEdit::textChanged, this, [this] {
        // A maximum of zero or less sets no limit. Cutting the text emits textChanged again, but
        // that second run finds the text within the limit and stops.
        const int max = PhraseRecords::maxLength();
        const QString text = ui->edDX->toPlainText();
        if (max > 0 && text.size() > max)
            ui->edDX->setPlainText(text.left(max));
    });
    connect(ui->DBGridEh1, &DataGrid::rowClicked, this, [this](int row, const QVariantMap &) { DBGridEh1CellClick(row); });
    connect(ui->DBGridEh1->view(), &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { DBGridEh1DblClick(index.row()); });
    connect(ui->cButton_in, &QPushButton::clicked, this, &TFrmCYDX::cButton_inClick);
    connect(ui->BtnEditCK, &QPushButton::clicked, this, &TFrmCYDX::BtnEditCKClick);
    connect(ui->cButton_del, &QPushButton::clicked, this, &TFrmCYDX::cButton_delClick);
    connect(ui->sbxz, &QPushButton::clicked, this, &TFrmCYDX::sbxzClick);
    connect(ui->sbcancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmCYDX::~TFrmCYDX()
{
    delete ui;
}

void TFrmCYDX::showEvent(QShowEvent *event)
{
    // The list is reloaded and ChosenText cleared before the base show, so each opening starts
    // fresh.
    FormShow();
    QDialog::showEvent(event);
}

void TFrmCYDX::FormShow()
{
    ChosenText.clear();
    load();
}

void TFrmCYDX::load()
{
    DataGrid *grid = ui->DBGridEh1;
    // A failed query is only reported; the column setup and the selection reset below still run.
    try {
        grid->setQuery(PhraseRecords::listStatement());
    } catch (const Sql::Error &e) {
        tell(e.message());
    }
    grid->hideColumns({QStringLiteral("id")});
    grid->view()->horizontalHeader()->setStretchLastSection(true);
    SelectedPhraseId.clear();
    ui->BtnEditCK->setEnabled(false);
    ui->cButton_del->setEnabled(false);
}

int TFrmCYDX::selectedRow() const
{
    const DataGrid *grid = ui->DBGridEh1;
    // With no recorded id the loop never runs and -1 comes back. Otherwise the first row with that
    // id wins.
    for (int r = 0; r < grid->rowCount() && !SelectedPhraseId.isEmpty(); ++r)
        if (grid->value(r, QStringLiteral("id")).toString() == SelectedPhraseId)
            return r;
    return -1;
}

void TFrmCYDX::DBGridEh1CellClick(int row)
{
    DataGrid *grid = ui->DBGridEh1;
    // A row outside the grid is ignored and leaves the earlier selection as it was.
    if (row < 0 || row >= grid->rowCount())
        return;
    SelectedPhraseId = grid->value(row, QStringLiteral("id")).toString();
    ui->edDX->setPlainText(grid->value(row, TextField).toString());
    ui->BtnEditCK->setEnabled(true);
    ui->cButton_del->setEnabled(true);
}

void TFrmCYDX::DBGridEh1DblClick(int row)
{
    // The double-clicked row is selected first, so sbxzClick finds that row by its id.
    DBGridEh1CellClick(row);
    sbxzClick();
}

void TFrmCYDX::cButton_inClick()
{
    const QString text = ui->edDX->toPlainText().trimmed();
    if (text.isEmpty()) {
        tell(QStringLiteral("短信内容不能为空！"));
        return;
    }
    try {
        PhraseRecords::add(text);
    } catch (const Sql::Error &e) {
        tell(e.message());
        return;
    }
    tell(QStringLiteral("增加成功！"));
    load();
}

void TFrmCYDX::BtnEditCKClick()
{
    if (SelectedPhraseId.isEmpty()) {
        tell(QStringLiteral("您尚未选中记录。"));
        return;
    }
    const QString text = ui->edDX->toPlainText().trimmed();
    if (text.isEmpty()) {
        tell(QStringLiteral("短信内容不能为空！"));
        return;
    }
    // The id is copied because load() below clears SelectedPhraseId.
    const QString id = SelectedPhraseId;
    int changed = 0;
    try {
        changed = PhraseRecords::update(id.toLongLong(), text);
    } catch (const Sql::Error &e) {
        tell(e.message());
        return;
    }
    // Zero changed rows means no row carried that id any more; this is reported as a failure.
    tell(changed > 0 ? QStringLiteral("修改成功！") : QStringLiteral("数据处理失败！"));
    load();
    // The changed phrase stays picked.
    for (int r = 0; r < ui->DBGridEh1->rowCount(); ++r)
        if (ui->DBGridEh1->value(r, QStringLiteral("id")).toString() == id) {
            ui->DBGridEh1->setCurrentRow(r);
            DBGridEh1CellClick(r);
        }
}

void TFrmCYDX::cButton_delClick()
{
    if (SelectedPhraseId.isEmpty()) {
        tell(QStringLiteral("您尚未选中记录。"));
        return;
    }
    QList<qint64> ids;
    for (const QVariant &id : ui->DBGridEh1->selectedValues(QStringLiteral("id")))
        ids << id.toLongLong();
    // A selection of one row or none falls back to the clicked row. For example, three selected
    // rows give three ids and a question that names 3.
    if (ids.size() <= 1)
        ids = {SelectedPhraseId.toLongLong()};
    const QString question = ids.size() > 1
        ? QStringLiteral("您确定要删除选中的这") + QString::number(ids.size()) + QStringLiteral("条记录吗？！")
        : QStringLiteral("您确定要删除这条记录吗？！");
    if (!Messages::get().question(question, QStringLiteral("提示")))
        return;
    int deleted = 0;
    try {
        deleted = PhraseRecords::remove(ids);
    } catch (const Sql::Error &) {
        deleted = 0;
    }
    tell(deleted > 0 ? QStringLiteral("删除记录成功！") : QStringLiteral("数据处理失败！"));
    load();
}

void TFrmCYDX::sbxzClick()
{
    const int row = selectedRow();
    if (row < 0) {
        tell(QStringLiteral("您尚未选中记录。"));
        return;
    }
    // The text comes from the grid, not from the memo, so unsaved edits in the memo are not
    // returned.
    ChosenText = ui->DBGridEh1->value(row, TextField).toString();
    accept();
}
