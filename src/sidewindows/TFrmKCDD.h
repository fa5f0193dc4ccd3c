#pragma once
#include <QDialog>
#include <QPointer>

namespace Ui {
class TFrmKCDD;
}

// The "please wait" notice: a borderless window centred on the window it is
// shown over, holding one line of text.
class TFrmKCDD : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmKCDD(QWidget *parent = nullptr);
    ~TFrmKCDD() override;

    Ui::TFrmKCDD &form() { return *ui; }
    // Shows the notice centred on over's window (the screen without one) and
    // paints it at once, before the caller goes on with its long computation.
    void showOver(QWidget *over);

private:
    Ui::TFrmKCDD *ui;
};

// Shows the one notice for its lifetime, around a long computation:
//
//   {
//       WaitNotice notice(this);
//       runAllCustomers();
//   }
//
// The notice is created on first use and kept for the run; it closes when the
// object goes, also when the computation throws.
class WaitNotice
{
public:
    explicit WaitNotice(QWidget *over);
    ~WaitNotice();
    WaitNotice(const WaitNotice &) = delete;
    WaitNotice &operator=(const WaitNotice &) = delete;

    // The notice, or nullptr before the first use.
    static TFrmKCDD *notice();

private:
    QPointer<TFrmKCDD> m_notice;
};
