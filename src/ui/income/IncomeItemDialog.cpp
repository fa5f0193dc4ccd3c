/*
 * Adds or edits one activity item. A hidden type tree fills the type field, and saveEntry checks
 * the name, refuses a duplicate of name and type, then adds or updates through ActivityItems
 * according to the mode and editedId the caller set. The dialog ends Accepted only when the store
 * succeeded.
 */
#include "IncomeItemDialog.h"
#include "ui_IncomeItemDialog.h"

#include "ActivityItems.h"
#include "Messages.h"
#include "Schema.h"
#include "SqlError.h"

IncomeItemDialog::IncomeItemDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::IncomeItemDialog)
{
    ui->setupUi(this);
    // The tree lists the fixed types and stays hidden until browse shows it.
    for (const QString &type : ActivityItems::types())
        ui->typeTree->addTopLevelItem(new QTreeWidgetItem(QStringList{type}));
    ui->typeTree->hide();
    // The limits come from the schema, so a name or remark cannot be typed longer than Schema
    // reports for its column.
    ui->itemNameEdit->setMaxLength(Schema::maxLength(QStringLiteral("hdmc"), QStringLiteral("活动名称")));
    ui->memoEdit->setMaxLength(Schema::maxLength(QStringLiteral("hdmc"), QStringLiteral("备注")));

    connect(ui->browseButton, &QPushButton::clicked, this, &IncomeItemDialog::browse);
    connect(ui->saveButton, &QPushButton::clicked, this, &IncomeItemDialog::saveEntry);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->typeTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // A null current item, as when the tree is cleared, leaves the type field alone.
        if (item)
            ui->itemTypeEdit->setText(item->text(0));
    });
    // A double click hides the tree; the change of current item has already filled the type.
    connect(ui->typeTree, &QTreeWidget::itemDoubleClicked, ui->typeTree, &QWidget::hide);
}

IncomeItemDialog::~IncomeItemDialog()
{
    delete ui;
}

void IncomeItemDialog::showEvent(QShowEvent *event)
{
    // shownName records the name the caller filled in before the dialog shows.
    prepareOnShow();
    QDialog::showEvent(event);
}

void IncomeItemDialog::prepareOnShow()
{
    shownName = ui->itemNameEdit->text().trimmed();
}

void IncomeItemDialog::browse()
{
    // A hidden tree is shown and a shown one hidden.
    ui->typeTree->setVisible(ui->typeTree->isHidden());
}

void IncomeItemDialog::saveEntry()
{
    const QString name = ui->itemNameEdit->text().trimmed();
    const QString type = ui->itemTypeEdit->text().trimmed();
    if (name.isEmpty()) {
        Messages::hint(QStringLiteral("活动名称不能为空！"));
        return;
    }
    // The remark is stored untrimmed, unlike the name and the type.
    ActivityItems::Item item{type, name, ui->memoEdit->text()};
    bool stored = false;
    QString failed = QStringLiteral("数据处理失败！");
    try {
        // Every save looks for another item of the same name and type, so
        // changing only the type cannot make a duplicate either.
        if (ActivityItems::exists(name, type, mode == Mode::Edit ? editedId : -1)) {
            Messages::hint(QStringLiteral("该活动名称已存在！"));
            // The name is cleared and the dialog stays open for another name.
            ui->itemNameEdit->clear();
            return;
        }
        if (mode == Mode::Edit) {
            // A false result from update takes the generic failure text.
            stored = ActivityItems::update(editedId, item);
        } else {
            ActivityItems::add(item);
            stored = true;
        }
    } catch (const Sql::Error &e) {
        stored = false;
        // The database's cause is joined to the generic failure text.
        failed = e.withCause(failed);
    }
    if (stored)
        Messages::hint(mode == Mode::Edit ? QStringLiteral("活动修改成功！") : QStringLiteral("活动登记成功！"));
    else
        Messages::hint(failed);
    // Success and failure both close the dialog; only a store returns Accepted, which makes the
    // items list reload.
    done(stored ? QDialog::Accepted : QDialog::Rejected);
}
