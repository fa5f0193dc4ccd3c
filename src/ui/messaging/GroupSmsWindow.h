#pragma once
#include "GroupSmsPlan.h"
#include "GroupSmsRecords.h"
#include "PartnerNames.h"

#include <QDialog>

namespace Ui {
class GroupSmsWindow;
}
class GroupSmsSending;
class SmsAccountPanel;
class PhrasesDialog;

// Sends one text message to many mobile numbers: partners of a kind are
// ticked (their 11-character mobiles collect in the phone list) or numbers are
// typed, and the message goes out at once or at a scheduled time, in batches
// of 200 with a pause between them. Hosts the SMS account panel and opens the
// common phrases.
//
// Ticks live only in the window's partner grid, never in the partner table;
// every showing and every kind change starts with none and an empty phone list.
// The content, the signature and the send log keep their values between
// showings. While a send runs the window stays usable: another 发送短信 does
// nothing, and closing asks first, then stops after the batch under way.
class GroupSmsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit GroupSmsWindow(QWidget *parent = nullptr);
    ~GroupSmsWindow() override;

    // The owner's one window, created on first use, shown modal for the
    // whole program (without a nested event loop).
    static GroupSmsWindow *open(QWidget *owner);

    Ui::GroupSmsWindow &form() { return *ui; }
    SmsAccountPanel &account();
    GroupSmsSending &sending() { return *m_sending; }
    // The common phrases dialog, created on first use.
    PhrasesDialog &phrasesDialog();

    PartnerNames::Kind kind() const { return m_kind; }
    // Numbers of ticked partners that were already listed when ticked.
    const QString &sharedNumbers() const { return m_shared; }
    bool isTicked(int row) const;

    // Every showing: no partner ticked, customers listed, immediate mode,
    // schedule fields at now, the log tab, the account's fields.
    void prepareShow();
    void chooseKind(PartnerNames::Kind kind);
    // "全部选中" ticks every partner listed, "取消全部" none.
    void toggleAllPartners();
    // A click on a partner row.
    void togglePartner(int row);
    void chooseMode(GroupSmsPlan::Mode mode);
    // 常用短信: a phrase picked in the phrases dialog becomes the content.
    void pickPhrase();
    // 加入常用短信.
    void addContentAsPhrase();
    // 发送短信.
    void sendMessages();
    // 关闭, Esc and the close box.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPartners(const QList<GroupSmsRecords::Partner> &partners);
    void clearTicks();
    void setTicked(int row, bool ticked);
    // The phone lists after the row's tick became `ticked`.
    void applyTick(int row, bool ticked);
    void setPhoneLists(const GroupSmsPlan::PhoneLists &lists);
    GroupSmsPlan::PhoneLists phoneLists() const;
    void sendFinished(const QString &message);

    Ui::GroupSmsWindow *ui;
    PhrasesDialog *m_phrases = nullptr;
    GroupSmsSending *m_sending = nullptr;
    PartnerNames::Kind m_kind = PartnerNames::Kind::Customer;
    QString m_shared;
    bool m_settingTicks = false;
    int m_toggledRow = -1;
    bool m_closeAfterSend = false;
};
