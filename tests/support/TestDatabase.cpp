#include "TestDatabase.h"

#include "TFrmdataconn.h"

TestDatabase::TestDatabase()
{
    m_open = TFrmdataconn::instance()->OpenDatabase();
}

TestDatabase::~TestDatabase()
{
    TFrmdataconn::instance()->CloseDatabase();
}

QSqlDatabase TestDatabase::db() const
{
    return TFrmdataconn::instance()->adoConn();
}
