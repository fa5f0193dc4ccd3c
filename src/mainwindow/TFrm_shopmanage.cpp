/*
 * This is the main window. It builds the tool bar, status bar and menu wiring, loads the signed-in
 * user's id, name and rights, installs the pages into the stacked widget pagecontrol_xz, and
 * starts a one-second timer. A blank page stands for "no page", and activePage reports it as null.
 * Each page change clears PurchaseMode unless spSkinTabSheet1 is shown and SalesMode unless
 * spSkinTabSheet2 is shown, then emits pageActivated so the page can refresh itself. The first
 * show starts the news fetch and picks the first page by rights.
 */
#include "TFrm_shopmanage.h"
#include "ui_TFrm_shopmanage.h"

#include "Desktop.h"
#include "Pages.h"
#include "Messages.h"
#include "Sql.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TFrm_shopmanage::TFrm_shopmanage(const QString &signInUserText, QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::TFrm_shopmanage)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Omnikavanto(进出货库存管理)"));

    // No page is shown until a command (or the first-page choice) opens one.
    ui->pagecontrol_xz->setCurrentWidget(ui->blankPage);
    // The connection is made after the blank page is set, so that setting emits no pageActivated.
    connect(ui->pagecontrol_xz, &QStackedWidget::currentChanged, this, &TFrm_shopmanage::currentPageChanged);

    buildToolBar();
    buildStatusBar();
    // The commands are wired before the user is loaded; their handlers test the rights only when
    // they run.
    wireCommands();

    try {
        const SignedInUser user = loadSignedInUser(signInUserText);
        CurrentUserId = user.id;
        CurrentUserName = user.name;
        UserRights = user.rights;
    } catch (const Sql::Error &e) {
        // Rights unknown: the user gets none rather than a guess.
        CurrentUserId = signInUserText.trimmed();
        Messages::get().box(QStringLiteral("读取用户信息失败：") + e.message(), QStringLiteral("提示"));
    }

    installPages(*this);

    // The timer is a child of the window. Its first timeout comes one second after construction,
    // so the status text stays empty until then.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFrm_shopmanage::Timer1Timer);
    Timer1->start();
}

TFrm_shopmanage::~TFrm_shopmanage()
{
    delete ui;
}

QWidget *TFrm_shopmanage::activePage() const
{
    QWidget *page = ui->pagecontrol_xz->currentWidget();
    // Mapping the blank page to null lets callers and currentPageChanged treat it as no page.
    return page == ui->blankPage ? nullptr : page;
}

void TFrm_shopmanage::activatePage(QWidget *page)
{
    ui->pagecontrol_xz->setCurrentWidget(page);
}

QString TFrm_shopmanage::pageCaption(const QWidget *page) const
{
    // A page's caption is its windowTitle; a null page gives an empty string.
    return page ? page->windowTitle() : QString();
}

void TFrm_shopmanage::setPageCaption(QWidget *page, const QString &caption)
{
    page->setWindowTitle(caption);
}

void TFrm_shopmanage::setPageContent(QWidget *page, QWidget *content)
{
    // The placeholder is a direct child QLabel named after the page's objectName plus
    // "Placeholder"; without one, nothing is deleted. The page must already have a layout.
    if (QLabel *placeholder = page->findChild<QLabel *>(page->objectName() + QStringLiteral("Placeholder"),
                                                        Qt::FindDirectChildrenOnly))
        delete placeholder;
    page->layout()->setContentsMargins(0, 0, 0, 0);
    page->layout()->addWidget(content);
}

void TFrm_shopmanage::currentPageChanged(int)
{
    QWidget *page = activePage();
    if (page != ui->spSkinTabSheet1)
        PurchaseMode = 0;
    if (page != ui->spSkinTabSheet2)
        SalesMode = 0;
    if (page)
        emit pageActivated(page);
}

void TFrm_shopmanage::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // showEvent runs on every show; only the first one starts the news fetch and chooses the first
    // page.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    startNewsFetch();
    ShowFirstPage();
}

void TFrm_shopmanage::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // closed is emitted only when the close is still accepted after the base handler.
    if (event->isAccepted())
        emit closed();
}

void TFrm_shopmanage::restartProgram()
{
    // This starts a new instance of the running executable; this instance is not ended here.
    Desktop::get().startProgram(QCoreApplication::applicationFilePath());
}
