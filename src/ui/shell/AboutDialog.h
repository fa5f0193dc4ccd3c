#pragma once
#include <QDialog>

namespace Ui {
class AboutDialog;
}

// The about box: the program's full title; the version line stays hidden.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);
    ~AboutDialog() override;

    Ui::AboutDialog &form() { return *ui; }
    // What the main window puts in: its full title, and no version.
    void setTitle(const QString &fullTitle);

private:
    Ui::AboutDialog *ui;
};

// 帮助 > 关于: the about box with the main window's full title, modally.
void showAboutBox(QWidget *parent, const QString &fullTitle);
