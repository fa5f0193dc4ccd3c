#include "TestDatabase.h"

#include "DatabaseConnection.h"

TestDatabase::TestDatabase()
{
    m_open = DatabaseConnection::instance()->openDatabase();
}

TestDatabase::~TestDatabase()
{
    DatabaseConnection::instance()->closeDatabase();
}

QSqlDatabase TestDatabase::db() const
{
    return DatabaseConnection::instance()->adoConn();
}
