#pragma once
#include <QWidget>
#include <memory>

namespace Ui {
class SmsAccountPanel;
}
class QLineEdit;
class SmsClient;

// The SMS account part of the group SMS window (tab "卡号注册" and "查询余额"):
// the account's serial number and password, the holder's registration with the
// gateway, its cancellation and the balance query. The window calls prepareOnShow
// at every showing and reads shownSignature for its signature edit.
class SmsAccountPanel : public QWidget
{
    Q_OBJECT
public:
    explicit SmsAccountPanel(QWidget *parent = nullptr);
    ~SmsAccountPanel() override;

    Ui::SmsAccountPanel &form() { return *ui; }
    SmsClient &client() { return *m_client; }

    // The stored signature, empty when there is none.
    QString shownSignature;

    // Fills the edits from the account row and the "dx" keys; hides the
    // registration panel.
    void prepareOnShow();
    void openRegistration();
    void cancelWindow();
    void registerAccount();
    void unregisterAccount();
    void showBalance();

private:
    QList<QLineEdit *> holderEdits() const;

    Ui::SmsAccountPanel *ui;
    std::unique_ptr<SmsClient> m_client;
};
