/*
 * A modal form for entering one new trading partner of the kind in partnerKind. The constructor
 * limits the typing lengths, wires the two buttons, and filters keys on every focusable child so
 * that Enter saves and Esc rejects from any field. Each show that the program causes resets the
 * form through prepareOnShow, which reads partnerKind and currentUserName, so the caller must set
 * both before showing. saveEntry accepts the dialog only after the short name passed its checks
 * and the add threw no Sql::Error.
 */
#include "PartnerEntryDialog.h"
#include "ui_PartnerEntryDialog.h"

#include "Messages.h"
#include "PartnerFields.h"
#include "SqlError.h"
#include "UserNames.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>

PartnerEntryDialog::PartnerEntryDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PartnerEntryDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // The sex box offers only its items: nothing typed to limit.
    limitPartnerFields(*ui);

    connect(ui->saveButton, &QPushButton::clicked, this, &PartnerEntryDialog::saveEntry);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Only children that can take focus receive key presses, so only those get the filter; the
    // loop runs once, and widgets created later are not filtered.
    for (QWidget *child : findChildren<QWidget *>())
        if (child->focusPolicy() != Qt::NoFocus)
            child->installEventFilter(this);
}

PartnerEntryDialog::~PartnerEntryDialog()
{
    delete ui;
}

QString PartnerEntryDialog::shortName() const
{
    return ui->shortNameEdit->text().trimmed();
}

void PartnerEntryDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore; only shows made by show()
    // or exec() reset the form, so typed text survives a restore.
    if (!event->spontaneous())
        prepareOnShow();
}

bool PartnerEntryDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            saveEntry();
            // Returning true consumes the key, so the focused control does not also handle Enter
            // or Esc.
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PartnerEntryDialog::prepareOnShow()
{
    for (QLineEdit *edit : {ui->shortNameEdit, ui->contactEdit, ui->phoneEdit, ui->mobileEdit, ui->addressEdit,
                            ui->companyEdit, ui->emailEdit, ui->faxEdit, ui->postcodeEdit, ui->webSiteEdit,
                            ui->qqEdit, ui->memoEdit})
        edit->clear();
    ui->sexBox->setCurrentIndex(-1);
    ui->jobBox->setCurrentIndex(-1);
    // The job box is editable, so its typed text is emptied as well as its selection.
    ui->jobBox->setEditText(QString());

    ui->salespersonBox->clear();
    try {
        // A failed user read is reported and leaves the list empty, but the dialog still opens
        // with the default name typed in.
        ui->salespersonBox->addItems(UserNames::withSuperUser());
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message(), QStringLiteral("提示"));
    }
    ui->salespersonBox->setCurrentIndex(-1);
    // The text is set even when the name is not among the items.
    ui->salespersonBox->setEditText(currentUserName);
    // Only the super user may file a partner under someone else.
    ui->salespersonBox->setEnabled(currentUserName == QStringLiteral("超级用户"));

    const QString kind = partnerKindName();
    ui->shortNameLabel->setText(kind + QStringLiteral("简称（必填）"));
    ui->contactLabel->setText(kind + QStringLiteral("姓名"));
    ui->companyLabel->setText(kind + QStringLiteral("公司名"));
    ui->shortNameEdit->setFocus();
}

PartnerRecords::Partner PartnerEntryDialog::partner() const
{
    return partnerFromFields(*ui);
}

void PartnerEntryDialog::saveEntry()
{
    const QString kind = partnerKindName();
    const QString name = shortName();
    // The name is trimmed first, so a name of spaces alone counts as empty.
    if (name.isEmpty()) {
        Messages::get().box(kind + QStringLiteral("名称不能为空！"), QStringLiteral("提示"));
        ui->shortNameEdit->setFocus();
        return;
    }
    // The duplicate test and the add share one handler; a failure in either is shown with a cause
    // and leaves the dialog open with its fields intact.
    try {
        if (PartnerRecords::nameTaken(partnerKind, name)) {
            Messages::get().dialog(QStringLiteral("该") + kind + QStringLiteral("简称已被使用,请重新输入另外一个") + kind
                                   + QStringLiteral("简称"));
            return;
        }
        PartnerRecords::add(partnerKind, partner());
    } catch (const Sql::Error &e) {
        Messages::get().box(e.withCause(QStringLiteral("数据处理失败！")), QStringLiteral("提示"));
        return;
    }
    accept();
}
