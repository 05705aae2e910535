// ColourSettingsDialog: the colour settings dialog. The font and background colour of each colour class of
// the editor, the background colour of the expression window, and the button panel's background
// picture with its placement, with a read-only preview of a sample program.
#pragma once

#include "settings/interface_texts.h"

#include "gui/dialogs/font_colour_dialog.h"
#include "settings/config.h"

#include <QColor>
#include <QDialog>
#include <QPixmap>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace quillmox {

class Keypad;
class TextStyles;
struct ConfigModel;
class CodeEditor;

// What the dialog edits: the style sheet of the panes, the keypad's background and the settings
// that store its picture; `applyStyles` redraws the panes with the style sheet.
struct ColourSettingsTarget {
    QString caption; // the window title: the caption of the command that opens it
    TextStyles& styles;
    Keypad& keypad;
    ConfigModel& settings;
    std::function<void()> applyStyles;
};

// The choosers the dialog opens; tests give their own instead of the modal dialogs.
struct ColourSettingsChoosers {
    std::function<bool(QWidget*, const InterfaceTexts&, FontColourChoice&)> chooseFont; // fd
    std::function<bool(QWidget*, QColor&)> chooseColor;          // cd
    std::function<QString(QWidget*)> choosePicture;              // op: the chosen path, empty if none
};
ColourSettingsChoosers DefaultSetUpChoosers();

// The six lines of the preview's sample program.
QString SetUpSampleProgram();

// The text style a row of the class list stands for: 0 for row 0, row + 6 for rows 1..6.
int StyleOfClassRow(int row);

class ColourSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ColourSettingsDialog(QWidget* owner, const InterfaceTexts& texts, ColourSettingsTarget target,
                                  ColourSettingsChoosers choosers = DefaultSetUpChoosers());

    QLabel* elementsCaption = nullptr;
    QListWidget* elementList = nullptr;
    QLabel* sampleCaption = nullptr;
    CodeEditor* sampleEditor = nullptr;
    QToolButton* fontButton = nullptr;       // font
    QToolButton* backgroundButton = nullptr; // background colour
    QToolButton* pictureButton = nullptr;    // picture
    QLabel* pictureLink = nullptr;           // also picture
    QComboBox* placementCombo = nullptr;
    Keypad* sampleKeypad = nullptr;
    QPushButton* okButton = nullptr;   // OK
    QPushButton* exitButton = nullptr; // Exit

    // The background colour of the expression window as the preview shows it (applied on OK).
    QColor PreviewWindowColor() const { return windowColor_; }
    // The picture the dialog holds for the button panel (applied on OK).
    const QPixmap& PictureHolder() const { return picture_; }

    // Handlers.
    void Showing();
    void ChooseFont();
    void ChooseBackground();
    void ChoosePicture();
    void PlacementChanged(int row);
    void Confirm();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WriteSample();
    BackgroundPlacement SelectedPlacement() const;

    const InterfaceTexts& texts_;
    ColourSettingsTarget target_;
    ColourSettingsChoosers choosers_;
    QColor windowColor_;
    QPixmap picture_;
    bool shown_ = false;
};

} // namespace quillmox
