/*
 * Prepares the fake SMS library for one test and reads back what it recorded. The constructor can
 * copy the built library into the program folder. It then points KAVANTO_FAKE_SMS_LOG at a log
 * file there and clears any result or balance an earlier test left behind. The setters act only
 * through the process environment, so they steer library calls made after them. calls() turns the
 * log back into one string list per call.
 */
#include "FakeSms.h"

#include <QFile>
#include <QStringDecoder>

FakeSms::FakeSms(const QString &folder, bool install)
    : m_log(folder + QStringLiteral("/fake-sms.log"))
{
    // With install false nothing is copied, so the program fails to load the library, but the log
    // variable is still set.
    if (install)
        QFile::copy(QStringLiteral(FAKE_SMS_LIBRARY), folder + QStringLiteral("/libEUCPComm.so"));
    qputenv("KAVANTO_FAKE_SMS_LOG", QFile::encodeName(m_log));
    // The environment is process-wide, so codes left by an earlier FakeSms would otherwise reach
    // this test's calls.
    qunsetenv("KAVANTO_FAKE_SMS_RESULT");
    qunsetenv("KAVANTO_FAKE_SMS_RESULTS");
    qunsetenv("KAVANTO_FAKE_SMS_BALANCE");
}

FakeSms::~FakeSms()
{
    qunsetenv("KAVANTO_FAKE_SMS_LOG");
    qunsetenv("KAVANTO_FAKE_SMS_RESULT");
    qunsetenv("KAVANTO_FAKE_SMS_RESULTS");
    qunsetenv("KAVANTO_FAKE_SMS_BALANCE");
}

void FakeSms::setResult(int code)
{
    qputenv("KAVANTO_FAKE_SMS_RESULT", QByteArray::number(code));
}

void FakeSms::setResults(const QList<int> &codes)
{
    QByteArrayList texts;
    for (int code : codes)
        texts << QByteArray::number(code);
    // For example, {1, 17, 1} becomes "1,17,1", and the library takes one code off the front on
    // each call.
    qputenv("KAVANTO_FAKE_SMS_RESULTS", texts.join(','));
}

void FakeSms::setBalance(const QByteArray &bytes)
{
    qputenv("KAVANTO_FAKE_SMS_BALANCE", bytes);
}

QList<QStringList> FakeSms::calls() const
{
    QList<QStringList> calls;
    QFile file(m_log);
    // A missing log means nothing was called yet, so the result is an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList call;
        for (const QByteArray &field : line.split('\t')) {
            // A fresh decoder per field keeps a partial byte sequence at the end of one field from
            // carrying into the next.
            QStringDecoder decoder("GBK");
            call << decoder.decode(field);
        }
        calls << call;
    }
    return calls;
}
