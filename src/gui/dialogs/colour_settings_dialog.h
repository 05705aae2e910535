// ColourSettingsDialog: the colour settings dialog. The font and background colour of each colour class of
// the editor, the background colour of the expression window, and the button panel's background
// picture with its placement, with a read-only preview of a sample program.
#pragma once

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
class MainWindow;
class CodeEditor;

// The choosers the dialog opens; tests give their own instead of the modal dialogs.
struct ColourSettingsChoosers {
    std::function<bool(QWidget*, FontColourChoice&)> chooseFont; // fd
    std::function<bool(QWidget*, QColor&)> chooseColor;     // cd
    std::function<QString(QWidget*)> choosePicture;         // op: the chosen path, empty if none
};
ColourSettingsChoosers DefaultSetUpChoosers();

// The six lines of the preview's sample program.
QString SetUpSampleProgram();

// The text style a row of the class list stands for: 0 for row 0, row + 6 for rows 1..6.
int StyleOfClassRow(int row);

class ColourSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ColourSettingsDialog(MainWindow& main, ColourSettingsChoosers choosers = DefaultSetUpChoosers());

    QLabel* Label1 = nullptr;
    QListWidget* TextListBox1 = nullptr;
    QLabel* Label2 = nullptr;
    CodeEditor* rve = nullptr;
    QToolButton* SpeedButton1 = nullptr; // font
    QToolButton* SpeedButton2 = nullptr; // background colour
    QToolButton* SpeedButton3 = nullptr; // picture
    QLabel* Label3 = nullptr;            // also picture
    QComboBox* cbOut = nullptr;
    Keypad* rv = nullptr;
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // Exit

    // The background colour of the expression window as the preview shows it (applied on OK).
    QColor PreviewWindowColor() const { return windowColor_; }
    // The picture the dialog holds for the button panel (applied on OK).
    const QPixmap& PictureHolder() const { return picture_; }

    // Handlers.
    void FormShow();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void cbOutChange(int row);
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WriteSample();
    BackgroundPlacement SelectedPlacement() const;

    MainWindow& main_;
    ColourSettingsChoosers choosers_;
    QColor windowColor_;
    QPixmap picture_;
    bool shown_ = false;
};

} // namespace quillmox
