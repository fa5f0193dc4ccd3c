/*
 * Adds one activity item or rewrites an existing one from a name, a type and a remark. The type is
 * picked from a tree that starts hidden and is filled from ActivityItems::types(). The name and
 * remark are capped at the lengths the schema gives for those columns of hdmc. The caller sets
 * EditMode and EditedId before showing the dialog. The save checks the name, rejects a duplicate,
 * then updates or adds the item, reports the outcome and closes with Accepted only when the item
 * was stored.
 */
#include "TFrmHdmc.h"
#include "ui_TFrmHdmc.h"

#include "ActivityItems.h"
#include "Messages.h"
#include "Schema.h"
#include "Sql.h"

namespace {
void tell(const QString &text)
{
    Messages::get().box(text, QStringLiteral("提示"));
}
}

TFrmHdmc::TFrmHdmc(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TFrmHdmc)
{
    ui->setupUi(this);
    for (const QString &type : ActivityItems::types())
        ui->TreeView1->addTopLevelItem(new QTreeWidgetItem(QStringList{type}));
    // The tree stays hidden until the "..." button toggles it, so the type can also be typed
    // straight into its field.
    ui->TreeView1->hide();
    ui->Com_product->setMaxLength(Schema::maxLength(QStringLiteral("hdmc"), QStringLiteral("活动名称")));
    ui->memo_rk->setMaxLength(Schema::maxLength(QStringLiteral("hdmc"), QStringLiteral("备注")));

    connect(ui->spSkinButton2, &QPushButton::clicked, this, &TFrmHdmc::spSkinButton2Click);
    connect(ui->spSkinButton7, &QPushButton::clicked, this, &TFrmHdmc::spSkinButton7Click);
    connect(ui->spSkinButton1, &QPushButton::clicked, this, &QDialog::reject);
    // A picked tree item copies its text into the type field. A null item, as when the current
    // item is cleared, changes nothing.
    connect(ui->TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            ui->Com_productClass->setText(item->text(0));
    });
    // A double click only hides the tree, because the type was already copied when the item became
    // current.
    connect(ui->TreeView1, &QTreeWidget::itemDoubleClicked, ui->TreeView1, &QWidget::hide);
}

TFrmHdmc::~TFrmHdmc()
{
    delete ui;
}

void TFrmHdmc::showEvent(QShowEvent *event)
{
    // FormShow runs before the base show, so ShownName holds the name the caller put into the
    // field before showing.
    FormShow();
    QDialog::showEvent(event);
}

void TFrmHdmc::FormShow()
{
    ShownName = ui->Com_product->text().trimmed();
}

void TFrmHdmc::spSkinButton2Click()
{
    ui->TreeView1->setVisible(ui->TreeView1->isHidden());
}

void TFrmHdmc::spSkinButton7Click()
{
    const QString name = ui->Com_product->text().trimmed();
    const QString type = ui->Com_productClass->text().trimmed();
    // A name that is empty after trimming keeps the dialog open and stores nothing.
    if (name.isEmpty()) {
        tell(QStringLiteral("活动名称不能为空！"));
        return;
    }
    // The name and type are trimmed, but the remark is stored exactly as typed.
    ActivityItems::Item item{type, name, ui->memo_rk->text()};
    bool stored = false;
    try {
        // Every save looks for another item of the same name and type, so
        // changing only the type cannot make a duplicate either.
        if (ActivityItems::exists(name, type, EditMode == 1 ? EditedId : -1)) {
            tell(QStringLiteral("该活动名称已存在！"));
            // On a duplicate the name is cleared and the dialog stays open for another one.
            ui->Com_product->clear();
            return;
        }
        if (EditMode == 1) {
            // An edit counts as stored only when update reports it. A successful add has no
            // result, so getting past it counts as stored.
            stored = ActivityItems::update(EditedId, item);
        } else {
            ActivityItems::add(item);
            stored = true;
        }
    } catch (const Sql::Error &) {
        // An Sql::Error from the duplicate check, the update or the add all end as the failure
        // message.
        stored = false;
    }
    if (stored)
        tell(EditMode == 1 ? QStringLiteral("活动修改成功！") : QStringLiteral("活动登记成功！"));
    else
        tell(QStringLiteral("数据处理失败！"));
    done(stored ? QDialog::Accepted : QDialog::Rejected);
}
