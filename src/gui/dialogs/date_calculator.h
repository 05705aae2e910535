// DateCalculator: the date calculator. Two date fields with a calendar drop-down show, while the user
// types, the years, months and days between them; OK writes the same question into the main
// editor as an ADATES call and evaluates it.
#pragma once

#include "gui/app/owner_window.h"
#include "gui/dialogs/activation_tracker.h"

#include <QDialog>
#include <QWidget>

#include <string>

#include <functional>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace quillmox {

class CodeEditor;
class TextStyles;

// A date entry: a masked field "dd.mm.yyyy" (blank when empty: "  .  .    ") and a button that
// drops a calendar down.
class DateField : public QWidget {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

    QLineEdit* edit = nullptr;
    QToolButton* calendarButton = nullptr;

    // The field as shown, blanks of the mask included.
    QString Text() const;
    void setText(const QString& text);
    // True when the field holds no digit.
    bool IsEmpty() const;
    // Shows the calendar below the field, on the field's date when it holds one.
    void DropDown();
    QCalendarWidget* Calendar() const { return calendar_; }

signals:
    void Changed();
    // The field lost the focus to `next` (null when the focus left the window).
    void Left(QWidget* next);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCalendarWidget* calendar_ = nullptr;
    QWidget* popup_ = nullptr;
};

class DateCalculator : public QDialog {
    Q_OBJECT
public:
    // OK writes into `editor` and runs `evaluate`; the result shows in the `styles` of the
    // editor, in the session's `languageCode`. The window opens above `anchor` (the keypad
    // area) of the owner.
    DateCalculator(OwnerWindow owner, CodeEditor& editor, const TextStyles& styles, QWidget* anchor,
                   std::function<std::string()> languageCode, std::function<void()> evaluate);

    DateField* firstDate = nullptr;
    DateField* secondDate = nullptr;
    QLabel* differenceLabel = nullptr;
    QPushButton* okButton = nullptr;   // "Ok"
    QPushButton* exitButton = nullptr; // ExitText

    // Places the window beside the main window's button panel and shows it, not modally.
    void Execute();

    // Handlers.
    void Activated();
    void Compute();
    void DateFieldLeft(DateField* edit, QWidget* next);
    void Confirm();
    void Dismiss();

    // The style number the result pane shows its text in (3 or 14).
    int ResultStyle() const { return resultStyle_; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowResult(const QString& text, int style);

    OwnerWindow owner_;
    CodeEditor& editor_;
    const TextStyles& styles_;
    QWidget* anchor_;
    std::function<std::string()> languageCode_;
    std::function<void()> evaluate_;
    int resultStyle_ = 0;
    ActivationTracker activation_;
};

} // namespace quillmox
