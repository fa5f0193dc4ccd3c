#pragma once
#include <QDialog>

namespace Ui {
class TFrmXTSZ;
}
class QButtonGroup;

// System settings: whether the program starts with the desktop session.
// Stored in [Sys] RBKJZDYXSOFT of filename.ini (0 start automatically, the
// default; 1 do not), and carried out through the desktop's autostart entry.
class TFrmXTSZ : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmXTSZ(QWidget *parent = nullptr);
    ~TFrmXTSZ() override;

    Ui::TFrmXTSZ &form() { return *ui; }
    int selectedChoice() const;
    void selectChoice(int choice);

    // Shows the stored choice (also run when the dialog is shown).
    void FormShow();
    // OK: stores the choice when it changed (or the file is new), then adds or
    // removes the autostart entry, and closes with Accepted.
    void BtsureClick();
    // Cancel: closes with Rejected, nothing is written.
    void BtcloseClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::TFrmXTSZ *ui;
    QButtonGroup *m_choices;
};

// 系统工具 > 系统设置.
void showSystemSettings(QWidget *parent);
