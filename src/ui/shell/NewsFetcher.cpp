/*
 * Fetches one URL with a GET and hands the body on as text. fetch turns down an invalid or
 * relative URL by emitting failed at once. Otherwise the reply's finished signal reaches
 * finished(), which emits failed on a network error or an unexpected status, and fetched with the
 * decoded body otherwise.
 */
#include "NewsFetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

NewsFetcher::NewsFetcher(QObject *parent, int timeoutMs)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_timeoutMs(timeoutMs)
{
}

void NewsFetcher::fetch(const QUrl &url)
{
    if (!url.isValid() || url.isRelative()) {
        emit failed();
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void NewsFetcher::finished(QNetworkReply *reply)
{
    // The reply is deleted only back in the event loop, so the reads below still see it.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means no HTTP status was set, as with a non-HTTP scheme, and it passes; any status
    // other than 200 fails.
    if (reply->error() != QNetworkReply::NoError || (status != 0 && status != 200)) {
        emit failed();
        return;
    }
    emit fetched(decode(reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()));
}

QString NewsFetcher::decode(const QByteArray &body, const QByteArray &contentType)
{
    // For example, text/html; Charset="gbk" yields "gbk" with its quotes, which are then stripped
    // to gbk. Searching the lowercased copy works because its positions match the original.
    const int at = contentType.toLower().indexOf("charset=");
    if (at >= 0) {
        QByteArray charset = contentType.mid(at + 8);
        const int end = charset.indexOf(';');
        if (end >= 0)
            charset.truncate(end);
        charset = charset.trimmed();
        if (charset.startsWith('"') && charset.endsWith('"') && charset.size() >= 2)
            charset = charset.mid(1, charset.size() - 2);
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    // When GBK is not available, the UTF-8 text with its replacement characters is returned.
    QStringDecoder gbk("GBK");
    return gbk.isValid() ? QString(gbk.decode(body)) : text;
}
