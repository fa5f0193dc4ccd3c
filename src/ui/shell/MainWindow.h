#pragma once
#include "NewsTicker.h"
#include "SettingsFile.h"
#include "ShellActions.h"
#include "UserRights.h"

#include <QMainWindow>
#include <QString>

namespace Ui {
class MainWindow;
}
class NewsFetcher;
class QLabel;
class QTimer;

// The frame of every working page: menu bar, tool bar, the pages (their tabs are
// hidden, only commands switch them) and the status bar with clock and news.
// It holds the signed-in user and that user's rights for the whole run.
//
// Settings read from filename.ini, section "Sys":
//   NewsUrl     address of the news page (e.g. http://host/xw.htm); none: no fetch
//   CompanyUrl  address of the company web site opened by 公司网站
//
// Pages: each page of `pages` is an empty QWidget with a vertical
// layout and a caption label; a page's class fills it with setPageContent(). A
// page learns that it became the active page from its content's showEvent (while
// the window is visible) or from pageActivated(), which also fires while hidden.
class MainWindow : public QMainWindow, public ShellActions
{
    Q_OBJECT
public:
    // signInUserText: the user id as typed at sign-in (trimmed here).
    explicit MainWindow(const QString &signInUserText, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The signed-in user, fixed for the run.
    const QString &currentUserId() const { return m_currentUserId; }
    const QString &currentUserName() const override { return m_currentUserName; }
    const UserRightFlags &userRights() const override { return m_userRights; }
    ::SettingsFile &settingsFile() override { return m_settingsFile; }

    // The page modes and the row last clicked (ShellActions).
    PrintMode purchaseMode() const override { return m_purchaseMode; }
    PrintMode salesMode() const override { return m_salesMode; }
    void setPurchaseMode(PrintMode mode) override { m_purchaseMode = mode; }
    void setSalesMode(PrintMode mode) override { m_salesMode = mode; }
    const QString &selectedRecordId() const override { return m_selectedRecordId; }
    void setSelectedRecordId(const QString &id) override { m_selectedRecordId = id; }

    // Status bar.
    const QString &newsText() const { return m_ticker.newsText(); }
    int newsCount() const { return m_ticker.newsCount(); }
    int newsIndex() const { return m_ticker.newsIndex(); }
    int tickCount() const { return m_ticker.tickCount(); }
    const QString &newsLine() const { return m_ticker.newsLine(); }
    const QString &clockText() const { return m_clockText; }
    QString statusText() const;
    QTimer *timer() const { return m_tickTimer; }

    // Pages (ShellActions).
    QWidget *windowWidget() override { return this; }
    QWidget *activePage() const override;
    void activatePage(QWidget *page) override;
    void onPageActivated(QObject *context, const std::function<void(QWidget *)> &handler) override;
    void onClosed(QObject *context, const std::function<void()> &handler) override;
    QWidget *page(ShellPage page) const override;
    QAction *commandAction(ShellCommand command) const override;
    QString pageCaption(const QWidget *page) const;
    void setPageCaption(QWidget *page, const QString &caption) override;
    void setPageContent(QWidget *page, QWidget *content) override;

    // The form's widgets and actions, for the frame's own wiring and tests;
    // pages go through ShellActions.
    Ui::MainWindow &form() { return *ui; }

public slots:
    // Opens the first page the user has a right to; none without such a right.
    void showFirstPage();
    // One second passed: status bar with user, name, time and the news line.
    void tick();
    // The fetched news page.
    void setNewsText(const QString &text);
    // Starts the program file anew (asked for by a later start of the program).
    void restartProgram();

    // Commands of the frame.
    void showIncomePage();   // other income and expenses page
    void showMonthSales();     // monthly sales statistics page
    void showEmployeeSales();     // employee sales statistics page
    void showUsersPage(); // users page
    void showCalculator();   // calculator
    void showCalendar();   // calendar
    void showUpgrade();  // online upgrade
    void showManual();  // help file
    void showCompanySite();     // company web site

signals:
    // The window was closed: the program ends.
    void closed();
    // A page became the active page.
    void pageActivated(QWidget *page);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolBar();
    void wireCommands();
    void buildStatusBar();
    void startNewsFetch();
    void currentPageChanged(int index);
    QString statusUserId() const;

    Ui::MainWindow *ui;
    QString m_currentUserId;
    QString m_currentUserName;
    UserRightFlags m_userRights;
    ::SettingsFile m_settingsFile;
    PrintMode m_purchaseMode = PrintMode::None;
    PrintMode m_salesMode = PrintMode::None;
    QString m_selectedRecordId;

    QTimer *m_tickTimer = nullptr;
    QLabel *m_statusLabel = nullptr;
    NewsTicker m_ticker;
    QString m_clockText;
    NewsFetcher *m_newsFetcher = nullptr;
    bool m_shownOnce = false;
};
