#pragma once
#include <QDialog>

namespace Ui {
class SystemSettingsDialog;
}
class QButtonGroup;

// System settings: whether the program starts with the desktop session.
// Stored in [Sys] autostartGroup of filename.ini (0 start automatically, the
// default; 1 do not), and carried out through the desktop's autostart entry.
class SystemSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SystemSettingsDialog(QWidget *parent = nullptr);
    ~SystemSettingsDialog() override;

    Ui::SystemSettingsDialog &form() { return *ui; }
    int selectedChoice() const;
    void selectChoice(int choice);

    // Shows the stored choice (also run when the dialog is shown).
    void prepareOnShow();
    // OK: stores the choice when it changed (or the file is new), then adds or
    // removes the autostart entry, and closes with Accepted.
    void confirm();
    // Cancel: closes with Rejected, nothing is written.
    void cancelWindow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::SystemSettingsDialog *ui;
    QButtonGroup *m_choices;
};

// 系统工具 > 系统设置.
void showSystemSettings(QWidget *parent);
