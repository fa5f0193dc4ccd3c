#pragma once
#include "TestHome.h"

#include <QSqlDatabase>

// A fresh program folder with a new database open on the shared connection,
// full schema in place; closed (and masked) when the object goes.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();
    bool isOpen() const { return m_open; }
    QSqlDatabase db() const;
    const TestHome &home() const { return m_home; }

private:
    TestHome m_home;
    bool m_open = false;
};
