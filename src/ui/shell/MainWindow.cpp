/*
 * Sets up the main frame in order: the form, tool bar, status bar and command wiring, then the
 * signed-in user and rights, then the pages, then a one-second timer driving tick. Pages sit in a
 * stacked widget whose blank page stands for no page. Switching pages clears the print mode of the
 * purchase or sales page that was left and announces the new page. The first show starts the news
 * fetch and picks the first page.
 */
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "Desktop.h"
#include "Pages.h"
#include "Messages.h"
#include "SqlError.h"
#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

MainWindow::MainWindow(const QString &signInUserText, QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Omnikavanto(进出货库存管理)"));
    // Opens whole also on a 1024x768 counter screen.
    WindowPlacement::fitOnScreen(this);

    // No page is shown until a command (or the first-page choice) opens one.
    ui->pages->setCurrentWidget(ui->blankPage);
    connect(ui->pages, &QStackedWidget::currentChanged, this, &MainWindow::currentPageChanged);

    buildToolBar();
    buildStatusBar();
    wireCommands();

    // When the read fails, the id is kept from the typed text, the name stays empty and the rights
    // stay default-constructed.
    try {
        const SignedInUser user = loadSignedInUser(signInUserText);
        m_currentUserId = user.id;
        m_currentUserName = user.name;
        m_userRights = user.rights;
    } catch (const Sql::Error &e) {
        // Rights unknown: the user gets none rather than a guess.
        m_currentUserId = signInUserText.trimmed();
        Messages::get().box(QStringLiteral("读取用户信息失败：") + e.message(), QStringLiteral("提示"));
    }

    // Runs after the user and rights are set.
    installPages(*this);

    m_tickTimer = new QTimer(this);
    m_tickTimer->setInterval(1000);
    connect(m_tickTimer, &QTimer::timeout, this, &MainWindow::tick);
    m_tickTimer->start();
}

MainWindow::~MainWindow()
{
    delete ui;
}

QWidget *MainWindow::activePage() const
{
    QWidget *page = ui->pages->currentWidget();
    // The blank page is reported as null, so callers see it as no page.
    return page == ui->blankPage ? nullptr : page;
}

void MainWindow::activatePage(QWidget *page)
{
    ui->pages->setCurrentWidget(page);
}

QString MainWindow::pageCaption(const QWidget *page) const
{
    return page ? page->windowTitle() : QString();
}

void MainWindow::setPageCaption(QWidget *page, const QString &caption)
{
    page->setWindowTitle(caption);
}

void MainWindow::setPageContent(QWidget *page, QWidget *content)
{
    // The placeholder is found by the page's object name plus "Placeholder", for example
    // "salesTab" gives "salesTabPlaceholder". Once it is deleted, later calls find nothing and
    // only add content. The page must already have a layout.
    if (QLabel *placeholder = page->findChild<QLabel *>(page->objectName() + QStringLiteral("Placeholder"),
                                                        Qt::FindDirectChildrenOnly))
        delete placeholder;
    page->layout()->setContentsMargins(0, 0, 0, 0);
    page->layout()->addWidget(content);
}

void MainWindow::currentPageChanged(int)
{
    QWidget *page = activePage();
    // A print mode lasts only while its page stays active.
    if (page != ui->purchaseTab)
        m_purchaseMode = PrintMode::None;
    if (page != ui->salesTab)
        m_salesMode = PrintMode::None;
    if (page)
        emit pageActivated(page);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Later shows, such as after a hide, neither fetch the news again nor change the page.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    startNewsFetch();
    showFirstPage();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // closed is emitted only when the close was accepted after the base handler ran.
    if (event->isAccepted())
        emit closed();
}

void MainWindow::restartProgram()
{
    Desktop::get().startProgram(QCoreApplication::applicationFilePath());
}
