#pragma once
#include <QString>

class SettingsFile;
struct ReportTemplate;

// The company header of every print: the name, phone and address kept in
// filename.ini ([Sys] top1, top2, top3) by the print header dialog.
struct PrintHeader {
    QString companyName; // top1
    QString phone;       // top2
    QString address;     // top3

    bool operator==(const PrintHeader &) const = default;
};

namespace PrintHeaderSettings {
// The stored values; a missing key reads as empty.
PrintHeader read(const SettingsFile &settings);
// Writes each key whose value differs from the stored one (a missing key
// counts as empty), in the order top1, top2, top3, texts as typed; all three
// when the file does not exist yet.
void store(SettingsFile &settings, const PrintHeader &header);
}

namespace ReportHeader {
// Sets the header objects' print texts (ReportObject::printText: printed as
// they stand, never read for [expressions], never saved), each only when the
// template has the object:
// - mcaption: the company name followed by the title, when the name is not blank;
// - mcaption1: "电话：" phone, "电话：" phone "   地址：" address, or " 地址："
//   address, as the phone and address are blank or not; left as it is when both are blank;
// - mkdr: "开单人：" followed by the operator's name.
// Blank tests are on the trimmed values; the texts go in as stored.
void apply(ReportTemplate &report, const PrintHeader &header, const QString &title, const QString &operatorName);
}
