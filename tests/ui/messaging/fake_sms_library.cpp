// A stand-in for the SMS gateway's client library. Every call appends a line to
// the file named by KAVANTO_FAKE_SMS_LOG: the function's name and its string
// arguments, separated by tabs, as the raw bytes received. Every call returns
// the first code of the comma-separated KAVANTO_FAKE_SMS_RESULTS, which it
// takes off the list, or else KAVANTO_FAKE_SMS_RESULT (1 when unset);
// GetBalance copies the bytes of KAVANTO_FAKE_SMS_BALANCE into the caller's
// buffer, at most 10 of them.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {
void record(const char *name, std::initializer_list<const char *> args)
{
    const char *path = std::getenv("KAVANTO_FAKE_SMS_LOG");
    if (!path)
        return;
    std::FILE *file = std::fopen(path, "ab");
    if (!file)
        return;
    std::fputs(name, file);
    for (const char *arg : args) {
        std::fputc('\t', file);
        std::fputs(arg ? arg : "(null)", file);
    }
    std::fputc('\n', file);
    std::fclose(file);
}

int result()
{
    if (const char *list = std::getenv("KAVANTO_FAKE_SMS_RESULTS"); list && *list) {
        const std::string codes(list);
        const std::size_t comma = codes.find(',');
        const int code = std::atoi(codes.substr(0, comma).c_str());
        setenv("KAVANTO_FAKE_SMS_RESULTS", comma == std::string::npos ? "" : codes.substr(comma + 1).c_str(), 1);
        return code;
    }
    const char *value = std::getenv("KAVANTO_FAKE_SMS_RESULT");
    return value ? std::atoi(value) : 1;
}
}

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT int Register(const char *sn, const char *pwd, const char *company, const char *contact, const char *phone,
                         const char *mobile, const char *email, const char *fax, const char *address,
                         const char *postCode)
{
    record("Register", {sn, pwd, company, contact, phone, mobile, email, fax, address, postCode});
    return result();
}

FAKE_EXPORT int UnRegister(const char *sn)
{
    record("UnRegister", {sn});
    return result();
}

FAKE_EXPORT int SendSMS(const char *sn, const char *mobiles, const char *text, const char *priority)
{
    record("SendSMS", {sn, mobiles, text, priority});
    return result();
}

FAKE_EXPORT int SendScheSMS(const char *sn, const char *mobiles, const char *text, const char *time)
{
    record("SendScheSMS", {sn, mobiles, text, time});
    return result();
}

FAKE_EXPORT int GetBalance(const char *sn, char *buffer)
{
    record("GetBalance", {sn});
    const char *balance = std::getenv("KAVANTO_FAKE_SMS_BALANCE");
    if (balance && buffer)
        std::memcpy(buffer, balance, std::min<std::size_t>(std::strlen(balance), 10));
    return result();
}
