/*
 * Opens the database only after m_home, built before the constructor body runs, has pointed
 * KAVANTO_HOME at a fresh folder.
 */
#include "TestDatabase.h"

#include "DatabaseConnection.h"
#include "ProductTotalsCheck.h"

TestDatabase::TestDatabase()
{
    m_open = DatabaseConnection::instance()->openDatabase();
}

TestDatabase::~TestDatabase()
{
    // Whatever the test wrote, through whichever path, the product totals followed.
    DatabaseConnection *conn = DatabaseConnection::instance();
    // Checked only on a database that opened, is still open and is not damaged; qFatal aborts the
    // run listing at most five differences, before the close.
    if (m_open && conn->isOpen() && !conn->damaged()) {
        const QStringList differ = ProductTotalsCheck::differences(conn->adoConn());
        if (!differ.isEmpty())
            qFatal("product totals differ from the movement rows:\n%s", qPrintable(differ.mid(0, 5).join('\n')));
    }
    DatabaseConnection::instance()->closeDatabase();
}

QSqlDatabase TestDatabase::db() const
{
    return DatabaseConnection::instance()->adoConn();
}
