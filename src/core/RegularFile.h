#pragma once
#include "BoundedRead.h"

#include <QString>
#include <QtGlobal>

// A regular file opened for reading, and nothing else: the type is looked at
// before opening (a pipe would wait for a writer forever, a device such as
// /dev/zero never ends), the file is opened non-blocking should the name be
// swapped meanwhile, and looked at again once open. A link is followed. A file
// larger than the limit is not opened. The descriptor is closed with the object.
class RegularFile
{
public:
    // outcome() is Read when the file is open.
    static RegularFile open(const QString &path, qint64 limit);

    RegularFile() = default;
    RegularFile(RegularFile &&other) noexcept;
    RegularFile &operator=(RegularFile &&other) noexcept;
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;
    ~RegularFile();

    BoundedRead::Outcome outcome() const { return m_outcome; }
    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    qint64 size() const { return m_size; }
    int error() const { return m_error; }
    // Why the file was not opened, in Chinese (as BoundedRead::problem).
    QString problem(const QString &what) const { return BoundedRead::describe(m_outcome, what, m_limit, m_error); }

private:
    BoundedRead::Outcome m_outcome = BoundedRead::Outcome::Missing;
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_limit = 0;
    int m_error = 0;
};
