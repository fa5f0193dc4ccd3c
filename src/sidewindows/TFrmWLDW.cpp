/*
 * Registers one new partner of the kind given by PartnerType, with its label word taken from
 * PartnerKindName. Each text field is capped at the length of its KhGHS column. Each programmatic
 * show clears every field, refills the salesperson list and puts the current user in it. Only the
 * super user may change that field. An event filter on every focusable child turns Enter into save
 * and Escape into cancel. The save requires a non-empty short name that is not taken yet for
 * PartnerType. It then adds the partner and closes with Accepted.
 */
#include "TFrmWLDW.h"
#include "ui_TFrmWLDW.h"

#include "Messages.h"
#include "PartnerFields.h"
#include "Schema.h"
#include "Sql.h"
#include "UserNames.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>

namespace {

void setLimit(QLineEdit *edit, const char *column)
{
    // The column name is given as Latin-1 text and looked up in the KhGHS table.
    edit->setMaxLength(Schema::maxLength(QStringLiteral("KhGHS"), QString::fromLatin1(column)));
}

}

TFrmWLDW::TFrmWLDW(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TFrmWLDW)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    setLimit(ui->EdPeoName, "Peocode");
    setLimit(ui->EdPeoContPeoname, "PeoContPeoname");
    setLimit(ui->EdPeoTel, "PeoTel");
    setLimit(ui->EdPeomobil, "Peomobil");
    setLimit(ui->MemoPeoAddr, "PeoAddr");
    setLimit(ui->EdPeoCompanyname, "PeoCompanyname");
    setLimit(ui->EdPeoEmail, "PeoEmail");
    setLimit(ui->EdPeofax, "Peofax");
    setLimit(ui->EdPeopostcode, "Peopostcode");
    // The two combo boxes are capped through their line edits.
    setLimit(ui->edPeoywy->lineEdit(), "Peoywy");
    setLimit(ui->EdPeowww, "Peowww");
    setLimit(ui->EdPeoQQ, "PeoQQ");
    setLimit(ui->edpeojob->lineEdit(), "Peojob");
    setLimit(ui->MemoPeoMemo, "PeoMemo");

    connect(ui->spSkinButton7, &QPushButton::clicked, this, &TFrmWLDW::spSkinButton7Click);
    connect(ui->spSkinButton1, &QPushButton::clicked, this, &QDialog::reject);
    // Only children that exist at construction and can take focus get the filter, so Enter and
    // Escape work from any of those fields.
    for (QWidget *child : findChildren<QWidget *>())
        if (child->focusPolicy() != Qt::NoFocus)
            child->installEventFilter(this);
}

TFrmWLDW::~TFrmWLDW()
{
    delete ui;
}

QString TFrmWLDW::shortName() const
{
    return ui->EdPeoName->text().trimmed();
}

void TFrmWLDW::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

bool TFrmWLDW::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in any filtered field, a combo box included, runs the save, and the event is
        // consumed so the field never sees it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            spSkinButton7Click();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmWLDW::FormShow()
{
    // Every field is cleared on each show, so a reused dialog never carries the previous partner.
    for (QLineEdit *edit : {ui->EdPeoName, ui->EdPeoContPeoname, ui->EdPeoTel, ui->EdPeomobil, ui->MemoPeoAddr,
                            ui->EdPeoCompanyname, ui->EdPeoEmail, ui->EdPeofax, ui->EdPeopostcode, ui->EdPeowww,
                            ui->EdPeoQQ, ui->MemoPeoMemo})
        edit->clear();
    // Index -1 leaves no entry chosen.
    ui->edpeosex->setCurrentIndex(-1);
    ui->edpeojob->setCurrentIndex(-1);
    ui->edpeojob->setEditText(QString());

    // The user list is read again on each show. After an error it stays empty, but the current
    // user's name is still put in below.
    ui->edPeoywy->clear();
    try {
        ui->edPeoywy->addItems(UserNames::withSuperUser());
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message(), QStringLiteral("提示"));
    }
    ui->edPeoywy->setCurrentIndex(-1);
    // The text is set after clearing the index, so the field shows the current user even when that
    // name is not in the list.
    ui->edPeoywy->setEditText(CurrentUserName);
    // Only the super user may file a partner under someone else.
    ui->edPeoywy->setEnabled(CurrentUserName == QStringLiteral("超级用户"));

    // The labels take the kind word, so one form serves every partner type.
    const QString kind = PartnerKindName();
    ui->spSkinLabel41->setText(kind + QStringLiteral("简称（必填）"));
    ui->spSkinLabel46->setText(kind + QStringLiteral("姓名"));
    ui->spSkinLabel47->setText(kind + QStringLiteral("公司名"));
    ui->EdPeoName->setFocus();
}

PartnerRecords::Partner TFrmWLDW::partner() const
{
    return partnerFromFields(*ui);
}

void TFrmWLDW::spSkinButton7Click()
{
    const QString kind = PartnerKindName();
    const QString name = shortName();
    // A blank short name returns focus to its field and stores nothing.
    if (name.isEmpty()) {
        Messages::get().box(kind + QStringLiteral("名称不能为空！"), QStringLiteral("提示"));
        ui->EdPeoName->setFocus();
        return;
    }
    try {
        // The check uses the trimmed short name within this partner type. A taken name keeps the
        // dialog open with every field as typed.
        if (PartnerRecords::nameTaken(PartnerType, name)) {
            Messages::get().dialog(QStringLiteral("该") + kind + QStringLiteral("简称已被使用,请重新输入另外一个") + kind
                                   + QStringLiteral("简称"));
            return;
        }
        PartnerRecords::add(PartnerType, partner());
    } catch (const Sql::Error &) {
        Messages::get().box(QStringLiteral("数据处理失败！"), QStringLiteral("提示"));
        return;
    }
    // The dialog is accepted only after the add returned.
    accept();
}
