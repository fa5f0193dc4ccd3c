/*
 * Wraps the SMS gateway's shared library. Each method resolves one C function by name, converts
 * its QString arguments to zero-terminated GBK bytes, and returns the function's int, or NotLoaded
 * when the library or function can't be had. resolve loads the library lazily, so every call after
 * a failed load tries loading again. balance is the only call that reads data back, through a
 * fixed 10-byte buffer.
 */
#include "SmsClient.h"

#include "AppPaths.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>
#include <array>

namespace {
using RegisterFn = int (*)(const char *, const char *, const char *, const char *, const char *, const char *,
                           const char *, const char *, const char *, const char *);
using UnRegisterFn = int (*)(const char *);
using SendFn = int (*)(const char *, const char *, const char *, const char *);
using BalanceFn = int (*)(const char *, char *);

QByteArray gbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    QByteArray bytes = encoder.encode(text);
    return bytes; // QByteArray keeps a terminating zero after its data
}
}

SmsClient::SmsClient()
    : SmsClient(defaultLibraryPath())
{
}

SmsClient::SmsClient(const QString &libraryPath)
    : m_library(libraryPath)
{
}

SmsClient::~SmsClient()
{
    // Unloading could pull code from under a library that keeps threads.
}

QString SmsClient::defaultLibraryPath()
{
    // The name has no suffix, so QLibrary tries the platform's library suffixes.
    return AppPaths::filePath(QStringLiteral("EUCPComm"));
}

QFunctionPointer SmsClient::resolve(const char *name)
{
    // A failed load is not remembered; the next call tries again.
    if (!m_library.isLoaded() && !m_library.load())
        return nullptr;
    return m_library.resolve(name);
}

int SmsClient::registerAccount(const QString &serial, const QString &password, const Holder &holder)
{
    auto fn = reinterpret_cast<RegisterFn>(resolve("Register"));
    if (!fn)
        return NotLoaded;
    // The encoded strings live in this array until the call returns, which keeps the passed
    // pointers valid.
    const QByteArray args[] = {gbk(serial), gbk(password), gbk(holder.company), gbk(holder.contact),
                               gbk(holder.phone), gbk(holder.mobile), gbk(holder.email), gbk(holder.address),
                               gbk(holder.postCode)};
    // The phone goes in twice: once as phone, once as fax.
    return fn(args[0].constData(), args[1].constData(), args[2].constData(), args[3].constData(),
              args[4].constData(), args[5].constData(), args[6].constData(), args[4].constData(),
              args[7].constData(), args[8].constData());
}

int SmsClient::unregisterAccount(const QString &serial)
{
    auto fn = reinterpret_cast<UnRegisterFn>(resolve("UnRegister"));
    if (!fn)
        return NotLoaded;
    // The temporary GBK array lives until the end of the full expression, which covers the call.
    return fn(gbk(serial).constData());
}

int SmsClient::send(const QString &serial, const QString &mobiles, const QString &text)
{
    auto fn = reinterpret_cast<SendFn>(resolve("SendSMS"));
    if (!fn)
        return NotLoaded;
    return fn(gbk(serial).constData(), gbk(mobiles).constData(), gbk(text).constData(), "5");
}

int SmsClient::sendScheduled(const QString &serial, const QString &mobiles, const QString &text,
                             const QString &sendTime)
{
    auto fn = reinterpret_cast<SendFn>(resolve("SendScheSMS"));
    if (!fn)
        return NotLoaded;
    // sendTime takes the fourth argument, where send passes a fixed value.
    return fn(gbk(serial).constData(), gbk(mobiles).constData(), gbk(text).constData(), gbk(sendTime).constData());
}

int SmsClient::balance(const QString &serial, QString *balance)
{
    auto fn = reinterpret_cast<BalanceFn>(resolve("GetBalance"));
    if (!fn)
        return NotLoaded;
    // Zero-filled, so a library that writes nothing leaves an empty text.
    std::array<char, BalanceBufferSize> buffer{};
    const int result = fn(gbk(serial).constData(), buffer.data());
    // On failure, or when no balance pointer is given, *balance is left unchanged.
    if (result == Success && balance) {
        // The text ends at the first zero byte or at the buffer's end, never beyond.
        qsizetype length = 0;
        while (length < BalanceBufferSize && buffer[length] != '\0')
            ++length;
        QStringDecoder decoder("GBK");
        *balance = decoder.decode(QByteArrayView(buffer.data(), length));
    }
    return result;
}
