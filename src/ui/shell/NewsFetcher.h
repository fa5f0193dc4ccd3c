#pragma once
#include <QObject>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches the news page in the background, once. The window goes on without
// waiting; a failure or a time-out only emits failed(), nothing is shown.
class NewsFetcher : public QObject
{
    Q_OBJECT
public:
    explicit NewsFetcher(QObject *parent = nullptr, int timeoutMs = 10000);

    void fetch(const QUrl &url);

    // The page's bytes as text: the charset of the Content-Type header when
    // given; else UTF-8 when the bytes are valid UTF-8; else GBK, the usual
    // encoding of such pages.
    static QString decode(const QByteArray &body, const QByteArray &contentType);

signals:
    void fetched(const QString &text);
    void failed();

private:
    void finished(QNetworkReply *reply);

    QNetworkAccessManager *m_network;
    int m_timeoutMs;
};
