#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// A whole file read into memory, but only a regular file (a pipe would wait
// for a writer forever, a device such as /dev/zero never ends) and only up to
// a size a file of its kind can have. A link is followed. The type is looked
// at before opening, and the file is opened non-blocking, so nothing here
// waits on what another tool put under the name. A path starting with ':' is
// one of the program's own resources.
class BoundedRead
{
public:
    enum class Outcome {
        Read,       // bytes() holds the whole file
        Missing,    // nothing by that name (or a link to nothing)
        NotRegular, // a folder, pipe, socket or device: never opened
        TooLarge,   // larger than the limit: not read
        Failed,     // could not be opened or read; error() says why
    };

    static BoundedRead file(const QString &path, qint64 limit);

    Outcome outcome() const { return m_outcome; }
    bool ok() const { return m_outcome == Outcome::Read; }
    const QByteArray &bytes() const { return m_bytes; }
    int error() const { return m_error; }
    qint64 limit() const { return m_limit; }

    // Why the file was not read, in Chinese; `what` names it ("设置文件“filename.ini”").
    // Empty when it was read.
    QString problem(const QString &what) const;
    // The same for any outcome (RegularFile says why it did not open a file).
    static QString describe(Outcome outcome, const QString &what, qint64 limit, int error);

    // A size limit as the user reads it ("1 MB").
    static QString sizeText(qint64 bytes);

private:
    Outcome m_outcome = Outcome::Missing;
    QByteArray m_bytes;
    int m_error = 0;
    qint64 m_limit = 0;
};
