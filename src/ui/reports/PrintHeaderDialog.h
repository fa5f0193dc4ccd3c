#pragma once
#include <QDialog>
#include <memory>

namespace Ui {
class PrintHeaderDialog;
}

// "打印信息设置": the company name, phone and address that the header of every
// template print shows. Created once and reused; every showing reads the
// settings file again, so each edit shows its stored value (an empty edit for
// a missing key) and a cancelled edit never comes back.
class PrintHeaderDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PrintHeaderDialog(QWidget *parent = nullptr);
    ~PrintHeaderDialog() override;

    Ui::PrintHeaderDialog &form() { return *m_form; }

    // "确定": stores the changed values (texts as typed) and closes.
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadStoredValues();

    std::unique_ptr<Ui::PrintHeaderDialog> m_form;
};
