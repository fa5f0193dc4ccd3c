/*
 * Edits and registers the SMS account. The serial number and password come from the account row,
 * and the holder's details come from the settings file's Section keys. Registration, cancellation
 * and the balance query go through the owned SmsClient, and their result codes are shown through
 * SmsResult. The details group opens only for registration and is hidden again on every showing,
 * on cancel and after a registration reaches the gateway. Registration stores the serial and
 * password first, then checks the details, saves them to the settings file and sends them to the
 * gateway.
 */
#include "SmsAccountPanel.h"
#include "ui_SmsAccountPanel.h"

#include "Messages.h"
#include "Schema.h"
#include "SettingsFile.h"
#include "SmsAccount.h"
#include "SmsClient.h"
#include "SmsResult.h"
#include "SqlError.h"

namespace {
const QString Section = QStringLiteral("dx");
}

SmsAccountPanel::SmsAccountPanel(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::SmsAccountPanel)
    , m_client(std::make_unique<SmsClient>())
{
    ui->setupUi(this);
    // Edit lengths follow the account table's columns, so typed values fit when stored.
    ui->serialEdit->setMaxLength(Schema::maxLength(QStringLiteral("dxzc"), QStringLiteral("序列号")));
    ui->passwordEdit->setMaxLength(Schema::maxLength(QStringLiteral("dxzc"), QStringLiteral("密码")));
    ui->detailsGroup->hide();
    connect(ui->openRegistrationButton, &QPushButton::clicked, this, &SmsAccountPanel::openRegistration);
    connect(ui->cancelButton, &QPushButton::clicked, this, &SmsAccountPanel::cancelWindow);
    connect(ui->registerButton, &QPushButton::clicked, this, &SmsAccountPanel::registerAccount);
    connect(ui->unregisterButton, &QPushButton::clicked, this, &SmsAccountPanel::unregisterAccount);
    connect(ui->balanceButton, &QPushButton::clicked, this, &SmsAccountPanel::showBalance);
}

SmsAccountPanel::~SmsAccountPanel()
{
    delete ui;
}

// Both settings loops pair edits[i] with keys[i], and registerAccount checks the first six by
// index against its hints, so inserting an edit shifts all three.
QList<QLineEdit *> SmsAccountPanel::holderEdits() const
{
    // The order of SmsAccount::holderKeys().
    return {ui->companyEdit, ui->contactEdit, ui->phoneEdit, ui->mobileEdit,
            ui->emailEdit,   ui->addressEdit,  ui->postcodeEdit};
}

void SmsAccountPanel::prepareOnShow()
{
    ui->detailsGroup->hide();
    SmsAccount::Row row;
    // On a read failure the hint is shown and the edits are filled from the default-constructed
    // Row.
    try {
        row = SmsAccount::read();
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
    }
    ui->serialEdit->setText(row.serial);
    ui->passwordEdit->setText(row.password);
    shownSignature = row.signature;

    const SettingsFile settings;
    const QList<QLineEdit *> edits = holderEdits();
    const QStringList &keys = SmsAccount::holderKeys();
    // A key missing from the settings file keeps the edit's current text as the default.
    for (int i = 0; i < edits.size(); ++i)
        edits[i]->setText(settings.readString(Section, keys[i], edits[i]->text()));
}

void SmsAccountPanel::openRegistration()
{
    ui->detailsGroup->show();
}

void SmsAccountPanel::cancelWindow()
{
    ui->detailsGroup->hide();
}

void SmsAccountPanel::registerAccount()
{
    const QString serial = ui->serialEdit->text().trimmed();
    const QString typedPassword = ui->passwordEdit->text();
    // A blank serial or password stops before anything is stored.
    if (serial.isEmpty() || typedPassword.trimmed().isEmpty()) {
        Messages::hint(QStringLiteral("请填写卡号和密码！"));
        return;
    }
    // The typed password must begin with '9'. The stored copy keeps that character, while the
    // gateway gets only what follows it.
    if (!typedPassword.startsWith(QLatin1Char('9'))) {
        Messages::hint(QStringLiteral("卡号或密码不正确！"));
        return;
    }
    try {
        // The account row is replaced before the holder details are checked, so a registration
        // stopped by a missing detail still leaves the new serial and password stored.
        SmsAccount::replace(serial, typedPassword.trimmed());
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
        return;
    }

    // A detail of blanks only is as missing as an empty one.
    const QList<QLineEdit *> edits = holderEdits();
    const QStringList missing = {
        QStringLiteral("请填写企业名称"), QStringLiteral("请填写联系人"), QStringLiteral("请填写电话"),
        QStringLiteral("请填写手机"),     QStringLiteral("请填写电子邮件"), QStringLiteral("请填写地址"),
    };
    // There are six hints for seven edits: the postcode is the one detail not demanded, and an
    // empty one gets a fixed default instead.
    for (int i = 0; i < missing.size(); ++i)
        if (edits[i]->text().trimmed().isEmpty()) {
            Messages::hint(missing[i]);
            return;
        }
    if (ui->postcodeEdit->text().trimmed().isEmpty())
        ui->postcodeEdit->setText(QStringLiteral("100000"));

    // Details are saved before the gateway call, so they are offered again at the next showing
    // whatever the gateway answers.
    SettingsFile settings;
    const QStringList &keys = SmsAccount::holderKeys();
    for (int i = 0; i < edits.size(); ++i)
        settings.writeString(Section, keys[i], edits[i]->text().trimmed());

    SmsClient::Holder holder;
    holder.company = ui->companyEdit->text().trimmed();
    holder.contact = ui->contactEdit->text().trimmed();
    holder.phone = ui->phoneEdit->text().trimmed();
    holder.mobile = ui->mobileEdit->text().trimmed();
    holder.email = ui->emailEdit->text().trimmed();
    holder.address = ui->addressEdit->text().trimmed();
    holder.postCode = ui->postcodeEdit->text().trimmed();
    // mid(1) drops the leading '9' checked above; for example, a typed "9abc" reaches the gateway
    // as "abc".
    const int result = m_client->registerAccount(serial, typedPassword.mid(1).trimmed(), holder);
    SmsResult::show(result);
    ui->detailsGroup->hide();
}

void SmsAccountPanel::unregisterAccount()
{
    SmsResult::show(m_client->unregisterAccount(ui->serialEdit->text().trimmed()));
}

void SmsAccountPanel::showBalance()
{
    QString balance;
    const int result = m_client->balance(ui->serialEdit->text().trimmed(), &balance);
    // Only a success shows the balance, with the currency word appended; any other code goes to
    // SmsResult and the balance text is unused.
    if (result == SmsClient::Success)
        Messages::get().dialog(balance + QStringLiteral(" 元"));
    else
        SmsResult::show(result);
}
