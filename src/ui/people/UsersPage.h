#pragma once
#include "UserRecords.h"

#include <QWidget>

namespace Ui {
class UsersPage;
}
class QCheckBox;
class ShellActions;

// The users page (员工管理): the users with their rights, an edit panel to add
// or change one, and the system-wide no-negative-stock switch.
//
// Keys: F2/F3/F4 on the list and its three buttons; F6 (save) and Esc (cancel)
// in the edit fields, only while the edit panel is shown. Enter moves from the
// id to the name to the password.
class UsersPage : public QWidget
{
    Q_OBJECT
public:
    explicit UsersPage(ShellActions &window, QWidget *parent = nullptr);
    ~UsersPage() override;

    Ui::UsersPage &form() { return *ui; }
    bool panelShown() const;
    bool addMode() const;

    // Page shown: list reloaded, panel hidden, switch read.
    void usersTabShown();
    void usersGridRowClicked(int row);
    void addRecord();
    void editRecord();
    void deleteRecords();
    void saveUser();
    void cancelWindow();
    void noNegativeStockCheckClicked();

private:
    void loadList();
    void fillPanel(const UserRecords::User &user);
    UserRecords::User panelUser() const;
    QList<QCheckBox *> rightBoxes() const;
    void focusAddButton();

    ShellActions &m_window;
    Ui::UsersPage *ui;
    QString m_selectedUserId;
};
