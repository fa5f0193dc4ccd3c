/*
 * Lists the common message texts in a grid and lets them be added, changed, deleted or picked. The
 * memo under the grid is both the editor for add and change and the view of the clicked row. Each
 * showing clears chosenText and reloads the list. Every load forgets the clicked id and disables
 * 修改 and 删除 until a row is clicked again. A click records the row's id in selectedPhraseId, and
 * change, delete and pick all work from that id; pick finds the row again by id, reads its text
 * and accepts the dialog so the caller can read chosenText.
 */
#include "PhrasesDialog.h"
#include "ui_PhrasesDialog.h"

#include "DeleteFlow.h"
#include "Messages.h"
#include "PhraseRecords.h"
#include "SqlError.h"

#include <QHeaderView>
#include <QTableView>

namespace {
// Column name used both to fill the memo on a click and to read the picked text.
const QString TextField = QStringLiteral("短信内容");
}

PhrasesDialog::PhrasesDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PhrasesDialog)
{
    ui->setupUi(this);
    ui->phrasesGrid->setRowNumbersVisible(true);
    ui->phrasesGrid->setMultiSelect(true);

    // The column holds 255 characters; the memo takes no more, pasted text included.
    connect(ui->phraseText, &QPlainTextEdit::textChanged, this, [this] {
        // Replacing the text fires textChanged again, but the second time the text fits, so the
        // handler stops there; a max of zero or less trims nothing. Pasting 300 characters with a
        // max of 255 leaves the first 255.
        const int max = PhraseRecords::maxLength();
        const QString text = ui->phraseText->toPlainText();
        if (max > 0 && text.size() > max)
            ui->phraseText->setPlainText(text.left(max));
    });
    connect(ui->phrasesGrid, &DataGrid::rowClicked, this, [this](int row, const QVariantMap &) { phrasesGridRowClicked(row); });
    connect(ui->phrasesGrid->view(), &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { phrasesGridRowDoubleClicked(index.row()); });
    connect(ui->addButton, &QPushButton::clicked, this, &PhrasesDialog::addRecord);
    connect(ui->editButton, &QPushButton::clicked, this, &PhrasesDialog::editRecord);
    connect(ui->deleteButton, &QPushButton::clicked, this, &PhrasesDialog::deleteRecords);
    connect(ui->pickButton, &QPushButton::clicked, this, &PhrasesDialog::pickRow);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

PhrasesDialog::~PhrasesDialog()
{
    delete ui;
}

void PhrasesDialog::showEvent(QShowEvent *event)
{
    prepareOnShow();
    QDialog::showEvent(event);
}

void PhrasesDialog::prepareOnShow()
{
    // A pick from an earlier opening must not be read as this opening's choice.
    chosenText.clear();
    load();
}

void PhrasesDialog::load()
{
    DataGrid *grid = ui->phrasesGrid;
    try {
        grid->setQuery(PhraseRecords::listStatement());
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
    }
    // Runs even when the query failed, so the id column stays hidden and the selection is reset
    // either way.
    grid->hideColumns({QStringLiteral("id")});
    grid->view()->horizontalHeader()->setStretchLastSection(true);
    selectedPhraseId.clear();
    ui->editButton->setEnabled(false);
    ui->deleteButton->setEnabled(false);
}

int PhrasesDialog::selectedRow() const
{
    const DataGrid *grid = ui->phrasesGrid;
    // An empty id ends the loop at once and gives -1.
    for (int r = 0; r < grid->rowCount() && !selectedPhraseId.isEmpty(); ++r)
        if (grid->value(r, QStringLiteral("id")).toString() == selectedPhraseId)
            return r;
    return -1;
}

void PhrasesDialog::phrasesGridRowClicked(int row)
{
    DataGrid *grid = ui->phrasesGrid;
    // Rows outside the grid change nothing, so the clicked id and the buttons stay as they were.
    if (row < 0 || row >= grid->rowCount())
        return;
    selectedPhraseId = grid->value(row, QStringLiteral("id")).toString();
    ui->phraseText->setPlainText(grid->value(row, TextField).toString());
    ui->editButton->setEnabled(true);
    ui->deleteButton->setEnabled(true);
}

void PhrasesDialog::phrasesGridRowDoubleClicked(int row)
{
    phrasesGridRowClicked(row);
    pickRow();
}

void PhrasesDialog::addRecord()
{
    // Text of blanks only counts as empty and is refused.
    const QString text = ui->phraseText->toPlainText().trimmed();
    if (text.isEmpty()) {
        Messages::hint(QStringLiteral("短信内容不能为空！"));
        return;
    }
    try {
        PhraseRecords::add(text);
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
        return;
    }
    Messages::hint(QStringLiteral("增加成功！"));
    load();
}

void PhrasesDialog::editRecord()
{
    if (selectedPhraseId.isEmpty()) {
        Messages::hint(QStringLiteral("您尚未选中记录。"));
        return;
    }
    const QString text = ui->phraseText->toPlainText().trimmed();
    if (text.isEmpty()) {
        Messages::hint(QStringLiteral("短信内容不能为空！"));
        return;
    }
    // Copied because load below clears selectedPhraseId, and the loop after it needs the id to
    // find the row again.
    const QString id = selectedPhraseId;
    int changed = 0;
    try {
        changed = PhraseRecords::update(id.toLongLong(), text);
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
        return;
    }
    // Zero rows changed means the id no longer matched a record; the list is reloaded either way.
    Messages::hint(changed > 0 ? QStringLiteral("修改成功！") : QStringLiteral("数据处理失败！"));
    load();
    // The changed phrase stays picked.
    for (int r = 0; r < ui->phrasesGrid->rowCount(); ++r)
        if (ui->phrasesGrid->value(r, QStringLiteral("id")).toString() == id) {
            // The click handler then refills the memo and re-enables 修改 and 删除, which load turned
            // off.
            ui->phrasesGrid->setCurrentRow(r);
            phrasesGridRowClicked(r);
        }
}

void PhrasesDialog::deleteRecords()
{
    if (selectedPhraseId.isEmpty()) {
        Messages::hint(QStringLiteral("您尚未选中记录。"));
        return;
    }
    QList<qint64> selected;
    for (const QVariant &id : ui->phrasesGrid->selectedValues(QStringLiteral("id")))
        selected << id.toLongLong();
    // Both the ids of the selected rows and the clicked id go to the delete flow, which chooses
    // between them by the rule; the list reloads only when the user confirmed.
    if (DeleteFlow::run<qint64>(DeleteChoice::Rule::SeveralElseClicked, selected, selectedPhraseId.toLongLong(), {},
                                PhraseRecords::remove)
            .confirmed())
        load();
}

void PhrasesDialog::pickRow()
{
    const int row = selectedRow();
    if (row < 0) {
        Messages::hint(QStringLiteral("您尚未选中记录。"));
        return;
    }
    // The text comes from the grid row, not the memo, so unsaved edits in the memo are not what
    // gets picked.
    chosenText = ui->phrasesGrid->value(row, TextField).toString();
    accept();
}
