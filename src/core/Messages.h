#pragma once
#include <QString>

// Every message box, Yes/No question and plain message dialog goes through here,
// so that tests can record the texts and script the answers.
class Messages
{
public:
    virtual ~Messages() = default;

    // A message box with a caption and an OK button.
    virtual void box(const QString &text, const QString &caption = QStringLiteral("提示")) = 0;
    // A Yes/No box; true for Yes.
    virtual bool question(const QString &text, const QString &caption = QStringLiteral("提示")) = 0;
    // The plain message dialog (no caption of its own).
    virtual void dialog(const QString &text) = 0;

    static Messages &get();
    // Replaces the active implementation; the caller keeps ownership. nullptr
    // restores the message boxes.
    static void install(Messages *messages);
};

// Production implementation: modal QMessageBox over the active window.
class BoxMessages : public Messages
{
public:
    void box(const QString &text, const QString &caption) override;
    bool question(const QString &text, const QString &caption) override;
    void dialog(const QString &text) override;
};
