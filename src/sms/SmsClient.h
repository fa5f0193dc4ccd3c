#pragma once
#include <QLibrary>
#include <QString>

// The SMS gateway's client library: a shared library offering five C functions
// that take zero-terminated GBK strings and return an int (1 = success). It is
// loaded on first use, so a missing library or function is a result code
// (NotLoaded) instead of a failed program start.
class SmsClient
{
public:
    static constexpr int Success = 1;
    static constexpr int NotLoaded = -1;
    static constexpr int BalanceBufferSize = 10;

    // The library "EUCPComm" in the program folder.
    SmsClient();
    explicit SmsClient(const QString &libraryPath);
    ~SmsClient();
    SmsClient(const SmsClient &) = delete;
    SmsClient &operator=(const SmsClient &) = delete;

    static QString defaultLibraryPath();

    struct Holder {
        QString company, contact, phone, mobile, email, address, postCode;
    };

    // password: as passed to the library (the caller drops the leading "9").
    int registerAccount(const QString &serial, const QString &password, const Holder &holder);
    int unregisterAccount(const QString &serial);
    // mobiles: numbers joined by ",".
    int send(const QString &serial, const QString &mobiles, const QString &text);
    // sendTime: 14 digits, yyyyMMddHHmmss.
    int sendScheduled(const QString &serial, const QString &mobiles, const QString &text, const QString &sendTime);
    // On Success, balance holds the library's text (at most BalanceBufferSize bytes).
    int balance(const QString &serial, QString *balance);

private:
    QFunctionPointer resolve(const char *name);

    QLibrary m_library;
};
