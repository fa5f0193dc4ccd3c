#pragma once
#include <QString>

// A run as root over a data folder that belongs to another user would leave
// root's files there (the start lock, the settings and layouts rewritten
// 0600, the templates, the database's journal) that the owner's next run can
// no longer open or write. Such a run stops before it makes or changes
// anything in the folder; the owner starts the program as themselves.
namespace DataFolderOwner {

// Why the program does not start, in Chinese, when it runs as root and the
// folder (a link's target) belongs to another user; empty otherwise.
QString refusal(const QString &folder);

}
