/*
 * Declares the QtTest cases for items; dialogSave_data supplies the rows for dialogSave.
 */
#pragma once
#include <QObject>

class ItemsTest : public QObject
{
    Q_OBJECT
private slots:
    void dialogSave_data();
    void dialogSave();
    void listByTypeAndName();
    void addAndEditThroughTheWindow();
    void deleteItems();
    void dialogTypeTree();
    void choosing();
};
