// The status bar: user, name and time every second, and the news ticker.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "Clock.h"
#include "NewsFetcher.h"
#include "SqlError.h"
#include "UserRecords.h"

#include <QLabel>
#include <QUrl>

void MainWindow::buildStatusBar()
{
    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("StatusText"));
    ui->statusBar->addWidget(m_statusLabel, 1);
}

QString MainWindow::statusText() const
{
    return m_statusLabel->text();
}

void MainWindow::startNewsFetch()
{
    const QString address = m_settingsFile.readString(QStringLiteral("Sys"), QStringLiteral("NewsUrl")).trimmed();
    if (address.isEmpty())
        return;
    m_newsFetcher = new NewsFetcher(this);
    connect(m_newsFetcher, &NewsFetcher::fetched, this, &MainWindow::setNewsText);
    m_newsFetcher->fetch(QUrl::fromUserInput(address));
}

void MainWindow::setNewsText(const QString &text)
{
    m_ticker.setNews(text);
}

// The user id as stored, read on a query of its own each second; a failure
// here must not show a message, it would come back every second.
QString MainWindow::statusUserId() const
{
    try {
        return UserRecords::storedId(m_currentUserId);
    } catch (const Sql::Error &) {
    }
    return {};
}

void MainWindow::tick()
{
    const QString userId = statusUserId();
    m_clockText = Clock::get().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_ticker.tick();
    QString text = QStringLiteral("用户:  ") + userId + QStringLiteral("  姓名:  ") + m_currentUserName
        + QStringLiteral("  时间:  ") + m_clockText + QLatin1Char(' ');
    if (!m_ticker.newsLine().isEmpty())
        text += QStringLiteral("  新闻中心: ") + m_ticker.newsLine();
    m_statusLabel->setText(text);
}
