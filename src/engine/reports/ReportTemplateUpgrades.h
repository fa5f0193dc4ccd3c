#pragma once
#include <QString>
#include <QStringList>

class ReportHost;

// Templates an older version of the program left in the data folder carry
// texts that later versions changed: the sales list's "合计已付" label and the
// sales slip's totals over 单价 × 数量 with their "已付"/"应付" labels. A print
// of xsbb.chm or XSDJ.chm upgrades such a file once, right after loading it
// and before this print sets any text of its own, so the file gets only the
// template's own new texts (never a customer's figures). Our default
// templates already carry the new texts, so nothing matches and nothing is
// written.
namespace ReportTemplateUpgrades {

struct Result {
    bool upgraded = false; // texts were changed in the loaded template
    bool saved = false;    // and written over the file
    QString saveError;     // why the upgraded template could not be written
};

// Default templates an earlier version installed carry that version's layout
// (narrower columns, no document date). Every file in folder (the data folder
// when empty) whose bytes are exactly a default an earlier version shipped is
// the user's untouched copy: it is replaced by today's default (scratch file
// and rename, its mode kept). A file the user edited, a link, or today's
// default is left alone, so each file is replaced once. Returns the names replaced.
QStringList replaceUntouchedDefaults(const QString &folder = {});

// Upgrades the template the host has just loaded, by its file name, and
// writes it over its file (scratch file and rename) when anything changed.
Result upgradeLoaded(ReportHost &host);

}
