#pragma once
#include <QString>
#include <QStringList>

// Puts the fake client library into a program folder under the name the
// program loads, and reads back the calls it recorded.
class FakeSms
{
public:
    // folder: the test's program folder; the log goes there too.
    explicit FakeSms(const QString &folder, bool install = true);
    ~FakeSms();

    void setResult(int code);
    // The codes of the next calls, one each, in order; then setResult's.
    void setResults(const QList<int> &codes);
    void setBalance(const QByteArray &bytes);
    // One entry per call: the function's name, then its arguments decoded from GBK.
    QList<QStringList> calls() const;

private:
    QString m_log;
};
