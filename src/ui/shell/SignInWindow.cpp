#include "SignInWindow.h"
#include "ui_SignInWindow.h"

#include "Messages.h"
#include "SignIn.h"
#include "SqlError.h"
#include "DatabaseConnection.h"
#include "WaitNoticeWindow.h"

#include <QCloseEvent>
#include <QCompleter>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>

SignInWindow::SignInWindow(MainWindowFactory factory, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::SignInWindow)
    , m_factory(std::move(factory))
{
    // The picture lives in a resource of this static library: register it.
    Q_INIT_RESOURCE(resources);
    ui->setupUi(this);
    setWindowTitle(SignIn::fullTitle());
    setFixedSize(sizeHint().expandedTo(QSize(470, 250)));
    ui->userBox->setInsertPolicy(QComboBox::NoInsert);
    ui->userBox->completer()->setCompletionMode(QCompleter::InlineCompletion);
    ui->userBox->lineEdit()->setMaxLength(20);

    connect(ui->okButton, &QPushButton::clicked, this, &SignInWindow::addRecord);
    connect(ui->cancelButton, &QPushButton::clicked, this, &SignInWindow::cancelWindow);
    for (QObject *o : {static_cast<QObject *>(ui->userBox), static_cast<QObject *>(ui->userBox->lineEdit()),
                       static_cast<QObject *>(ui->passwordEdit), static_cast<QObject *>(ui->okButton),
                       static_cast<QObject *>(ui->cancelButton)})
        o->installEventFilter(this);

    buildForm();
}

SignInWindow::~SignInWindow()
{
    finishOnClose();
    delete ui;
}

void SignInWindow::buildForm()
{
    // Building the product totals again (a file from an older version) takes a while.
    DatabaseConnection::instance()->setLongStepNotice([] { return std::make_shared<WaitNotice>(nullptr); });
    m_databaseReady = DatabaseConnection::instance()->openDatabase();
    DatabaseConnection::instance()->setLongStepNotice({});
    // Shown before any window existed; the next use makes one over the main window.
    if (WaitNoticeWindow *notice = WaitNotice::notice(); notice && !notice->parent())
        delete notice;
    ui->userBox->clear();
    if (!m_databaseReady)
        return;
    try {
        ui->userBox->addItems(SignIn::userChoices());
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
    ui->userBox->setCurrentIndex(0);
}

void SignInWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    ui->passwordEdit->setFocus();
}

QStringList SignInWindow::userItems() const
{
    QStringList items;
    for (int i = 0; i < ui->userBox->count(); ++i)
        items << ui->userBox->itemText(i);
    return items;
}

void SignInWindow::setUserText(const QString &text)
{
    ui->userBox->setEditText(text);
}

void SignInWindow::setPasswordText(const QString &text)
{
    ui->passwordEdit->setText(text);
}

QString SignInWindow::userText() const
{
    return ui->userBox->currentText();
}

void SignInWindow::addRecord()
{
    if (!m_databaseReady)
        return;
    keepTypedIdOverCompletion();
    bool ok = false;
    try {
        ok = SignIn::check(ui->userBox->currentText(), ui->passwordEdit->text());
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
        return;
    }
    if (!ok) {
        Messages::get().dialog(QStringLiteral("用户名或密码不正确!请核实后再输入"));
        return;
    }
    if (!m_mainWindow && m_factory)
        m_mainWindow = m_factory(ui->userBox->currentText());
    hide();
    if (m_mainWindow)
        m_mainWindow->show();
}

void SignInWindow::cancelWindow()
{
    close();
}

// The inline completion shows the first listed id starting with what was
// typed, its rest selected. An id typed in full that exists is the one meant.
void SignInWindow::keepTypedIdOverCompletion()
{
    QLineEdit *edit = ui->userBox->lineEdit();
    const QString shown = edit->text();
    if (!edit->hasSelectedText() || edit->selectionEnd() != shown.size())
        return;
    const QString typed = shown.left(edit->selectionStart());
    try {
        if (SignIn::typedOrCompleted(typed, shown) != shown)
            ui->userBox->setEditText(typed);
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}

bool SignInWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the box (to the password, by a click on 确定) drops the
    // selection, so the typed id is settled before that. The focus events
    // come to the box, which hands them on to its line edit.
    if (event->type() == QEvent::FocusOut && (watched == ui->userBox || watched == ui->userBox->lineEdit())) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            keepTypedIdOverCompletion();
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The window is no dialog, so a focused button would take only Space;
        // 确定 promises Enter as well.
        const bool signsIn = watched == ui->userBox || watched == ui->userBox->lineEdit()
            || watched == ui->passwordEdit || watched == ui->okButton;
        if (enter && signsIn) {
            addRecord();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SignInWindow::closeEvent(QCloseEvent *event)
{
    finishOnClose();
    event->accept();
}

void SignInWindow::finishOnClose()
{
    if (m_closed)
        return;
    m_closed = true;
    DatabaseConnection::instance()->closeDatabase();
}
