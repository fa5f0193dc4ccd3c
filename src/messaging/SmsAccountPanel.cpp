/*
 * Drives the SMS account panel: it shows the stored serial and password and the holder details,
 * registers an account, unregisters it and reports its balance. FormShow reads the serial and
 * password from SmsAccount and the seven holder details from the "dx" section of the settings
 * file. btzcClick and BTCANCELClick only show and hide the plxx details area. Btn_RegClick stores
 * the serial and password, checks the details, saves them to the settings file and then calls
 * SmsClient. Every SmsClient result goes to SmsResult::show, except a successful balance.
 */
#include "SmsAccountPanel.h"
#include "ui_SmsAccountPanel.h"

#include "Messages.h"
#include "Schema.h"
#include "SettingsFile.h"
#include "SmsAccount.h"
#include "SmsClient.h"
#include "SmsResult.h"
#include "Sql.h"

namespace {
void tell(const QString &text)
{
    Messages::get().box(text, QStringLiteral("提示"));
}
const QString Section = QStringLiteral("dx");
}

SmsAccountPanel::SmsAccountPanel(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::SmsAccountPanel)
    , m_client(std::make_unique<SmsClient>())
{
    ui->setupUi(this);
    // Each edit is capped at the length Schema reports for the matching dxzc column, so typed text
    // never exceeds what that column holds.
    ui->Edt_SN->setMaxLength(Schema::maxLength(QStringLiteral("dxzc"), QStringLiteral("序列号")));
    ui->Edt_SN_PWD->setMaxLength(Schema::maxLength(QStringLiteral("dxzc"), QStringLiteral("密码")));
    ui->plxx->hide();
    connect(ui->btzc, &QPushButton::clicked, this, &SmsAccountPanel::btzcClick);
    connect(ui->BTCANCEL, &QPushButton::clicked, this, &SmsAccountPanel::BTCANCELClick);
    connect(ui->Btn_Reg, &QPushButton::clicked, this, &SmsAccountPanel::Btn_RegClick);
    connect(ui->btzx, &QPushButton::clicked, this, &SmsAccountPanel::btzxClick);
    connect(ui->Btn_Balance, &QPushButton::clicked, this, &SmsAccountPanel::Btn_BalanceClick);
}

SmsAccountPanel::~SmsAccountPanel()
{
    delete ui;
}

QList<QLineEdit *> SmsAccountPanel::holderEdits() const
{
    // The order of SmsAccount::holderKeys().
    return {ui->Edt_EntName, ui->Edt_LinkName, ui->Edt_LinkPhone, ui->Edt_LinkMobile,
            ui->Edt_Email,   ui->Edt_Address,  ui->Edt_PostCode};
}

void SmsAccountPanel::FormShow()
{
    ui->plxx->hide();
    SmsAccount::Row row;
    // On a read error the message is shown and the default-constructed row is still written into
    // the fields below.
    try {
        row = SmsAccount::read();
    } catch (const Sql::Error &e) {
        tell(e.message());
    }
    ui->Edt_SN->setText(row.serial);
    ui->Edt_SN_PWD->setText(row.password);
    ShownSignature = row.signature;

    const SettingsFile settings;
    const QList<QLineEdit *> edits = holderEdits();
    const QStringList &keys = SmsAccount::holderKeys();
    // holderEdits and holderKeys must list the same details in the same order. The current text is
    // the fallback, so a key missing from the file leaves its edit unchanged.
    for (int i = 0; i < edits.size(); ++i)
        edits[i]->setText(settings.readString(Section, keys[i], edits[i]->text()));
}

void SmsAccountPanel::btzcClick()
{
    ui->plxx->show();
}

void SmsAccountPanel::BTCANCELClick()
{
    ui->plxx->hide();
}

void SmsAccountPanel::Btn_RegClick()
{
    const QString serial = ui->Edt_SN->text().trimmed();
    const QString typedPassword = ui->Edt_SN_PWD->text();
    if (serial.isEmpty() || typedPassword.trimmed().isEmpty()) {
        tell(QStringLiteral("请填写卡号和密码！"));
        return;
    }
    // The check runs on the untrimmed text, so a password that starts with a blank is refused even
    // if a '9' follows it.
    if (!typedPassword.startsWith(QLatin1Char('9'))) {
        tell(QStringLiteral("卡号或密码不正确！"));
        return;
    }
    try {
        // The serial and password are stored before the holder details are checked, so they stay
        // stored when a detail check below returns early.
        SmsAccount::replace(serial, typedPassword.trimmed());
    } catch (const Sql::Error &e) {
        tell(e.message());
        return;
    }

    // A detail of blanks only is as missing as an empty one.
    const QList<QLineEdit *> edits = holderEdits();
    // There are six messages for the seven edits, so only the first six details are required. The
    // post code, which comes last, is filled in instead when it is blank.
    const QStringList missing = {
        QStringLiteral("请填写企业名称"), QStringLiteral("请填写联系人"), QStringLiteral("请填写电话"),
        QStringLiteral("请填写手机"),     QStringLiteral("请填写电子邮件"), QStringLiteral("请填写地址"),
    };
    for (int i = 0; i < missing.size(); ++i)
        if (edits[i]->text().trimmed().isEmpty()) {
            tell(missing[i]);
            return;
        }
    if (ui->Edt_PostCode->text().trimmed().isEmpty())
        ui->Edt_PostCode->setText(QStringLiteral("100000"));

    SettingsFile settings;
    const QStringList &keys = SmsAccount::holderKeys();
    // All seven trimmed values are written, including a post code just set to the default.
    for (int i = 0; i < edits.size(); ++i)
        settings.writeString(Section, keys[i], edits[i]->text().trimmed());

    SmsClient::Holder holder;
    holder.company = ui->Edt_EntName->text().trimmed();
    holder.contact = ui->Edt_LinkName->text().trimmed();
    holder.phone = ui->Edt_LinkPhone->text().trimmed();
    holder.mobile = ui->Edt_LinkMobile->text().trimmed();
    holder.email = ui->Edt_Email->text().trimmed();
    holder.address = ui->Edt_Address->text().trimmed();
    holder.postCode = ui->Edt_PostCode->text().trimmed();
    // The client gets the password without its leading '9', trimmed. For example, "9 abc" is
    // stored as "9 abc", but "abc" is sent.
    const int result = m_client->registerAccount(serial, typedPassword.mid(1).trimmed(), holder);
    SmsResult::show(result);
    ui->plxx->hide();
}

void SmsAccountPanel::btzxClick()
{
    // Unregistering uses the serial currently in the edit, not the stored one.
    SmsResult::show(m_client->unregisterAccount(ui->Edt_SN->text().trimmed()));
}

void SmsAccountPanel::Btn_BalanceClick()
{
    QString balance;
    const int result = m_client->balance(ui->Edt_SN->text().trimmed(), &balance);
    // Only a success shows the amount, followed by " 元"; every other code is reported by
    // SmsResult.
    if (result == SmsClient::Success)
        Messages::get().dialog(balance + QStringLiteral(" 元"));
    else
        SmsResult::show(result);
}
