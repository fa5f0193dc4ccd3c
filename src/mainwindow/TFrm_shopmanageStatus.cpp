// The status bar: user, name and time every second, and the news ticker.
#include "TFrm_shopmanage.h"
#include "ui_TFrm_shopmanage.h"

#include "Clock.h"
#include "Fields.h"
#include "NewsFetcher.h"
#include "Sql.h"

#include <QLabel>
#include <QUrl>

void TFrm_shopmanage::buildStatusBar()
{
    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("StatusText"));
    ui->spSkinStatusPanel1->addWidget(m_statusLabel, 1);
}

QString TFrm_shopmanage::statusText() const
{
    return m_statusLabel->text();
}

void TFrm_shopmanage::startNewsFetch()
{
    const QString address = SettingsFile.readString(QStringLiteral("Sys"), QStringLiteral("NewsUrl")).trimmed();
    if (address.isEmpty())
        return;
    m_newsFetcher = new NewsFetcher(this);
    connect(m_newsFetcher, &NewsFetcher::fetched, this, &TFrm_shopmanage::setNewsText);
    m_newsFetcher->fetch(QUrl::fromUserInput(address));
}

void TFrm_shopmanage::setNewsText(const QString &text)
{
    m_ticker.setNews(text);
}

// The user id as stored, read on a query of its own each second; a failure
// here must not show a message, it would come back every second.
QString TFrm_shopmanage::statusUserId() const
{
    try {
        QSqlQuery row = Sql::run(QStringLiteral("select userId from userinfo where userId = ?"), {CurrentUserId});
        if (row.next())
            return Fields::text(row, QStringLiteral("userId"));
    } catch (const Sql::Error &) {
    }
    return {};
}

void TFrm_shopmanage::Timer1Timer()
{
    const QString userId = statusUserId();
    ClockText = Clock::get().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_ticker.tick();
    QString text = QStringLiteral("用户:  ") + userId + QStringLiteral("  姓名:  ") + CurrentUserName
        + QStringLiteral("  时间:  ") + ClockText + QLatin1Char(' ');
    if (!m_ticker.newsLine().isEmpty())
        text += QStringLiteral("  新闻中心: ") + m_ticker.newsLine();
    m_statusLabel->setText(text);
}
