// EditorAssist: completion and call tips in the code editor. Typing the first letters of a name
// lists the functions, procedures, statement words and variables that begin with them (Tab or
// Enter takes one, Esc closes the list and nothing else); typing "(" after a function shows its
// syntax and description with the argument under the caret in bold, until the caret leaves the
// call or Esc closes it.
#pragma once

#include "gui/editor/completion_index.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QTreeWidget;

namespace quillmox {

struct Algoritms;

// The setting in the extension settings file beside Config.si (on when missing).
bool LoadCompletionSetting(const QString& iniPath);
void SaveCompletionSetting(const QString& iniPath, bool enabled);

class EditorAssist : public QObject {
    Q_OBJECT
public:
    // Letters a word needs before the list opens by itself (one inside CONVERT's unit texts).
    static constexpr int kMinimumPrefix = 2;

    EditorAssist(QPlainTextEdit& editor, std::function<const InterfaceTexts&()> texts,
                 std::function<const std::vector<Algoritms>&()> procedures);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // The variables of the last evaluation.
    void SetVariables(const std::vector<std::string>& names);

    QTreeWidget* popup() const { return popup_; }
    QLabel* callTip() const { return tip_; }
    bool PopupShown() const;
    bool CallTipShown() const;
    // The names the list shows, in order.
    QStringList PopupNames() const;

    // True for the keys the shown list or call tip answers (arrows, Tab, Enter, Esc); the window
    // lets such a key reach the editor untouched.
    bool WantsKey(const QKeyEvent* event) const;

    // Opens the list for the word before the caret (also with fewer letters than usual).
    void OpenPopup();
    // Takes the list's current name in place of the typed word.
    void Complete();
    void ClosePopup();
    void CloseCallTip();

    CompletionIndex& index();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TextChanged();
    void CaretMoved();
    void UpdatePopup(bool force);
    void UpdateCallTip();
    // The word before the caret, or the unit typed so far inside CONVERT's unit texts (unit true).
    TypedWord TypedAtCaret(bool& unit) const;
    void PlaceBelowCaret(QWidget* widget, int xOffset);

    QPlainTextEdit& editor_;
    std::function<const InterfaceTexts&()> texts_;
    std::function<const std::vector<Algoritms>&()> procedures_;
    CompletionIndex index_;
    QString indexSignature_; // language and procedures the index was built for
    QTreeWidget* popup_ = nullptr;
    QLabel* tip_ = nullptr;
    bool enabled_ = true;
    bool typing_ = false;     // the next text change comes from a typed character
    bool tipActive_ = false;  // "(" was typed; the tip follows the caret while it stays in the call
    bool completing_ = false; // the assist itself edits the text
    int bracketsAt_ = -1;     // the caret between the "()" a completion wrote, until the next key
    int wordStart_ = 0;       // where the completed word begins (document position)
    bool unitPopup_ = false;  // the list offers units of a CONVERT text
};

} // namespace quillmox
