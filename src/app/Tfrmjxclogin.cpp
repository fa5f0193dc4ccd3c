/*
 * Runs the sign-in window. Construction opens the database and fills the user list. The Sign In
 * button and Enter in a field check the name and password. The first success builds the main
 * window through the given factory, hides this window and shows that one; later successes reuse
 * it. Escape, Cancel, a close or the destructor all go to FormClose, which closes the database
 * only the first time.
 */
#include "Tfrmjxclogin.h"
#include "ui_Tfrmjxclogin.h"

#include "Messages.h"
#include "SignIn.h"
#include "Sql.h"
#include "TFrmdataconn.h"

#include <QCloseEvent>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>

Tfrmjxclogin::Tfrmjxclogin(MainWindowFactory factory, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Tfrmjxclogin)
    , m_factory(std::move(factory))
{
    // The picture lives in a resource of this static library: register it.
    Q_INIT_RESOURCE(resources);
    ui->setupUi(this);
    setWindowTitle(SignIn::fullTitle());
    // Fixed size: the layout's own size, widened to at least 470 by 250.
    setFixedSize(sizeHint().expandedTo(QSize(470, 250)));
    ui->Com_user->setInsertPolicy(QComboBox::NoInsert);
    ui->Com_user->completer()->setCompletionMode(QCompleter::InlineCompletion);
    // Typed user names are capped at 20 characters, and a typed name is never added to the list.
    ui->Com_user->lineEdit()->setMaxLength(20);

    connect(ui->Button_in, &QPushButton::clicked, this, &Tfrmjxclogin::Butto_inClick);
    connect(ui->SBCANCEL, &QPushButton::clicked, this, &Tfrmjxclogin::SBCANCELClick);
    // One filter on the fields and on both buttons, so Escape closes the window whichever of them
    // has focus.
    for (QObject *o : {static_cast<QObject *>(ui->Com_user), static_cast<QObject *>(ui->Com_user->lineEdit()),
                       static_cast<QObject *>(ui->Edit_Password), static_cast<QObject *>(ui->Button_in),
                       static_cast<QObject *>(ui->SBCANCEL)})
        o->installEventFilter(this);

    FormCreate();
}

Tfrmjxclogin::~Tfrmjxclogin()
{
    FormClose();
    delete ui;
}

void Tfrmjxclogin::FormCreate()
{
    // Kept for Butto_inClick: when the database did not open, the list stays empty and signing in
    // does nothing.
    m_databaseReady = TFrmdataconn::instance()->OpenDatabase();
    ui->Com_user->clear();
    if (!m_databaseReady)
        return;
    try {
        ui->Com_user->addItems(SignIn::userChoices());
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
    ui->Com_user->setCurrentIndex(0);
}

void Tfrmjxclogin::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    ui->Edit_Password->setFocus();
}

QStringList Tfrmjxclogin::userItems() const
{
    QStringList items;
    for (int i = 0; i < ui->Com_user->count(); ++i)
        items << ui->Com_user->itemText(i);
    return items;
}

void Tfrmjxclogin::setUserText(const QString &text)
{
    ui->Com_user->setEditText(text);
}

void Tfrmjxclogin::setPasswordText(const QString &text)
{
    ui->Edit_Password->setText(text);
}

QString Tfrmjxclogin::userText() const
{
    return ui->Com_user->currentText();
}

void Tfrmjxclogin::Butto_inClick()
{
    if (!m_databaseReady)
        return;
    bool ok = false;
    try {
        ok = SignIn::check(ui->Com_user->currentText(), ui->Edit_Password->text());
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
        return;
    }
    if (!ok) {
        Messages::get().dialog(QStringLiteral("用户名或密码不正确!请核实后再输入"));
        return;
    }
    // The factory runs only once; the window it returns is kept in m_mainWindow.
    if (!m_mainWindow && m_factory)
        m_mainWindow = m_factory(ui->Com_user->currentText());
    hide();
    if (m_mainWindow)
        m_mainWindow->show();
}

void Tfrmjxclogin::SBCANCELClick()
{
    close();
}

bool Tfrmjxclogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on a button is not taken here and goes on to the button; only the name and
        // password fields sign in on Enter.
        const bool field = watched == ui->Com_user || watched == ui->Com_user->lineEdit() || watched == ui->Edit_Password;
        if (enter && field) {
            Butto_inClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Tfrmjxclogin::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

void Tfrmjxclogin::FormClose()
{
    // closeEvent and the destructor both come here; the flag keeps CloseDatabase to one call.
    if (m_closed)
        return;
    m_closed = true;
    TFrmdataconn::instance()->CloseDatabase();
}
