// The colour settings dialog. Font and class-colour choices change the main window's style sheet at
// once; the window colour and the picture's placement wait for OK.
#include "gui/dialogs/colour_settings_dialog.h"

#include "gui/app/utf8_text.h"
#include "gui/editor/code_editor.h"
#include "gui/editor/colourer.h"
#include "gui/editor/text_styles.h"
#include "gui/main_window/keypad.h"
#include "settings/config.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillmox {

namespace {

// Makes a flat (auto-raised) tool button with a 22×22 SVG icon from the resources. The given name
// becomes its object name.
QToolButton* PictureButton(QWidget* parent, const char* name, const char* icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon))));
    button->setIconSize(QSize(22, 22));
    return button;
}

} // namespace

// Each chooser reports a cancel in its own way. The colour chooser returns false and leaves
// `color` untouched, because QColorDialog::getColor returns an invalid colour on cancel. The
// picture chooser returns an empty path.
ColourSettingsChoosers DefaultSetUpChoosers() {
    ColourSettingsChoosers choosers;
    choosers.chooseFont = ChooseFontAndColor;
    choosers.chooseColor = [](QWidget* parent, QColor& color) {
        const QColor chosen = QColorDialog::getColor(color, parent);
        if (!chosen.isValid()) return false;
        color = chosen;
        return true;
    };
    choosers.choosePicture = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(
            parent, QString(), QString(),
            QStringLiteral("Bitmaps (*.bmp);;Pictures (*.png *.jpg *.jpeg *.gif)"));
    };
    return choosers;
}

// The sample holds keywords, numbers, function calls, strings in both quote kinds and a date in
// braces, so the preview has several kinds of text to colour.
QString SetUpSampleProgram() {
    return QStringLiteral("for i=1 to 10\n"
                          "  a=sqrt(100)*(5+3)*Factor(3)\n"
                          "  b=Int(\"123456789\")\n"
                          "  c=dtoc({03.10.2008})\n"
                          "  d=ctod('03.10.2008');\n"
                          "endfor");
}

// Row 0 maps to kNormalText; every other row adds 6, so row 1 gives style 7 and row 3 gives style
// 9. Negative rows also fall to kNormalText.
int StyleOfClassRow(int row) {
    return row <= 0 ? kNormalText : row + 6;
}

// Only a title bar, a system menu and a close button are requested. Captions and list contents are
// not set here; Showing fills them on the first show.
ColourSettingsDialog::ColourSettingsDialog(QWidget* owner, const InterfaceTexts& texts,
                                           ColourSettingsTarget target, ColourSettingsChoosers choosers)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      texts_(texts), target_(std::move(target)), choosers_(std::move(choosers)) {
    setObjectName(QStringLiteral("FormSetUp"));
    setModal(true);
    elementsCaption = new QLabel(this);
    elementList = new QListWidget(this);
    elementList->setObjectName(QStringLiteral("TextListBox1"));
    elementList->setMinimumWidth(170);
    sampleCaption = new QLabel(this);
    sampleEditor = new CodeEditor(this);
    // The captions beside them name the list and the preview for a screen reader.
    elementList->setAccessibleName(FromUtf8(texts_[TextId::ElementTitle]));
    sampleEditor->setAccessibleName(FromUtf8(texts_[TextId::WindowsTitle]));
    sampleEditor->setObjectName(QStringLiteral("rve"));
    sampleEditor->setReadOnly(true);
    sampleEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
    sampleEditor->setDelimiters(kEditorDelimiters);
    sampleEditor->setMinimumSize(300, 130);
    // The sample is coloured by ColorizeEditor whenever the editor emits OnColorize.
    connect(sampleEditor, &CodeEditor::OnColorize, this, [](CodeEditor* e) { ColorizeEditor(*e); });
    fontButton = PictureButton(this, "SpeedButton1", "font");
    backgroundButton = PictureButton(this, "SpeedButton2", "background");
    pictureButton = PictureButton(this, "SpeedButton3", "picture");
    pictureLink = new QLabel(this);
    pictureLink->setObjectName(QStringLiteral("Label3"));
    pictureLink->setCursor(Qt::PointingHandCursor);
    pictureLink->setStyleSheet(QStringLiteral("color: #0000c0;"));
    placementCombo = new QComboBox(this);
    placementCombo->setObjectName(QStringLiteral("cbOut"));
    placementCombo->setEditable(false);
    sampleKeypad = new Keypad(this);
    sampleKeypad->setObjectName(QStringLiteral("rvPreview"));
    sampleKeypad->setMinimumHeight(90);
    sampleKeypad->setAutoFillBackground(true);
    okButton = new QPushButton(QIcon(QStringLiteral(":/icons/run.svg")), QString(), this);
    okButton->setObjectName(QStringLiteral("BitBtn1"));
    exitButton = new QPushButton(QIcon(QStringLiteral(":/icons/exit.svg")), QString(), this);
    exitButton->setObjectName(QStringLiteral("BitBtn2"));
    // With auto-default off, Return does not press OK or Exit. The list's event filter turns
    // Return into the font chooser instead.
    for (QPushButton* b : {okButton, exitButton})
        b->setAutoDefault(false);

    auto* tools = new QHBoxLayout();
    tools->addWidget(fontButton);
    tools->addWidget(backgroundButton);
    tools->addStretch(1);
    auto* picture = new QHBoxLayout();
    picture->addWidget(pictureButton);
    picture->addWidget(pictureLink);
    picture->addWidget(placementCombo, 1);
    auto* grid = new QGridLayout();
    grid->addWidget(elementsCaption, 0, 0);
    grid->addWidget(sampleCaption, 0, 1);
    grid->addWidget(elementList, 1, 0);
    grid->addWidget(sampleEditor, 1, 1);
    grid->addLayout(tools, 2, 0);
    grid->addLayout(picture, 2, 1);
    // The preview column takes the extra width. The sunken pane holding the keypad preview takes
    // the extra height.
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    auto* pane = new QFrame(this);
    pane->setFrameShape(QFrame::StyledPanel);
    pane->setFrameShadow(QFrame::Sunken);
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(1, 1, 1, 1);
    paneLayout->addWidget(sampleKeypad);
    layout->addWidget(pane, 1);
    layout->addLayout(buttons);

    connect(fontButton, &QToolButton::clicked, this, &ColourSettingsDialog::ChooseFont);
    connect(backgroundButton, &QToolButton::clicked, this, &ColourSettingsDialog::ChooseBackground);
    connect(pictureButton, &QToolButton::clicked, this, &ColourSettingsDialog::ChoosePicture);
    // Double-clicking a class row opens the same font chooser as the font button.
    connect(elementList, &QListWidget::itemDoubleClicked, this, [this] { ChooseFont(); });
    // activated is emitted only on a user's choice, not when Showing sets the current index, so
    // restoring the placement does not redraw the preview a second time.
    connect(placementCombo, &QComboBox::activated, this, &ColourSettingsDialog::PlacementChanged);
    connect(okButton, &QPushButton::clicked, this, &ColourSettingsDialog::Confirm);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    // These filters give the picture label its hover underline and click, and give the class list
    // its Return key.
    pictureLink->installEventFilter(this);
    elementList->installEventFilter(this);
    resize(560, 420);
}

void ColourSettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Texts, lists, colours and centring are set up only on the first show; later shows keep the
    // position and any choices made.
    if (shown_) return;
    shown_ = true;
    Showing();
    // The dialog's centre is moved onto the centre of the screen's available area. For an area of
    // 0,0 to 1920×1040 the centre is (959,519); the 560×420 dialog's rect centre is (279,209),
    // giving move(680,310).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void ColourSettingsDialog::Showing() {
    const InterfaceTexts& t = texts_;
    setWindowTitle(target_.caption);
    okButton->setText(FromUtf8(t[TextId::OkText]));
    exitButton->setText(FromUtf8(t[TextId::DialogCancelButton]));
    elementsCaption->setText(FromUtf8(t[TextId::ElementTitle]) + QLatin1Char(':'));
    sampleCaption->setText(FromUtf8(t[TextId::WindowsTitle]) + QLatin1Char(':'));
    pictureLink->setText(FromUtf8(t[TextId::BackgroundPictureText]) + QLatin1Char(':'));
    fontButton->setToolTip(FromUtf8(t[TextId::SelectFontHint]));
    backgroundButton->setToolTip(FromUtf8(t[TextId::SelectBackgroundHint]));
    pictureButton->setToolTip(FromUtf8(t[TextId::SelectPictureHint]));
    pictureLink->setToolTip(FromUtf8(t[TextId::SelectPictureHint]));

    // Both lists are cleared before they are filled, so a repeated call does not add the rows
    // twice.
    placementCombo->clear();
    for (const PlacementListRow& row : kPlacementList)
        placementCombo->addItem(FromUtf8(t[row.name]));
    elementList->clear();
    for (const ClassListRow& row : kClassList)
        elementList->addItem(FromUtf8(t[row.name]));

    // The expression window colour is held apart from the style sheet until Confirm. Cancelling
    // therefore leaves the stored window colour unchanged.
    windowColor_ = target_.styles.windowQColor();
    WriteSample();
    elementList->setCurrentRow(0);
    elementList->setFocus();

    // Only the keypad's window colour is copied into the preview palette; the preview's other
    // colours stay its own.
    QPalette pal = sampleKeypad->palette();
    pal.setColor(QPalette::Window, target_.keypad.palette().color(QPalette::Window));
    sampleKeypad->setPalette(pal);
    picture_ = target_.keypad.backgroundPicture();
    const BackgroundPlacement placement = target_.keypad.backgroundPlacement();
    sampleKeypad->setBackgroundPicture(picture_, placement);
    // The placement combo is set to the row matching the keypad's current placement. If no row
    // matches, it keeps the row it had after filling.
    for (std::size_t i = 0; i < kPlacementList.size(); ++i)
        if (kPlacementList[i].placement == placement) placementCombo->setCurrentIndex(static_cast<int>(i));
}

void ColourSettingsDialog::WriteSample() {
    // A copy of the styles is used so the pending window colour shows in the preview without being
    // written to target_.styles.
    TextStyles styles = target_.styles;
    styles.setWindowColor(StoredColor(windowColor_));
    sampleEditor->setStyleSheetStyles(styles);
    // Read-only is lifted only while the sample text is replaced and colourised, so the user still
    // cannot type into the preview.
    sampleEditor->setReadOnly(false);
    sampleEditor->setPlainText(SetUpSampleProgram());
    sampleEditor->DoColorize();
    sampleEditor->setReadOnly(true);
}

void ColourSettingsDialog::ChooseFont() {
    const int row = elementList->currentRow();
    // Nothing is done when no class row is selected.
    if (row < 0) return;
    const int number = StyleOfClassRow(row);
    FontColourChoice choice{target_.styles.font(number), target_.styles.textColor(number)};
    // A missing chooser or a cancelled choice changes no style. The sample is still rewritten and
    // focus returns to the list.
    if (choosers_.chooseFont && choosers_.chooseFont(this, texts_, choice)) {
        TextStyle& style = target_.styles.style(number);
        style.color = StoredColor(choice.color);
        // A font drawn in place of the stored one (Arial drawn as Liberation Sans) keeps its name.
        const QString family = choice.font.family();
        // If the chosen family is only the family the stored name is drawn as, the stored name is
        // kept. Arial shown as Liberation Sans stays "Arial".
        if (family != TextStyles::DrawnFamily(style.fontName)) style.fontName = family;
        style.bold = choice.font.bold();
        style.italic = choice.font.italic();
        style.underline = choice.font.underline();
        style.strikeOut = choice.font.strikeOut();
        // A font sized in pixels reports a point size of -1; in that case the stored size is kept.
        if (choice.font.pointSize() > 0) style.size = choice.font.pointSize();
        // Font and class colours reach the main window's panes at once, not on OK.
        target_.applyStyles();
    }
    WriteSample();
    elementList->setFocus();
}

void ColourSettingsDialog::ChooseBackground() {
    const int row = elementList->currentRow();
    if (row < 0) return;
    const int number = StyleOfClassRow(row);
    // Row 0 edits the pending window colour. Other rows edit the class's background colour and
    // start from the window colour when the class has no valid one of its own.
    QColor color = row == 0 ? windowColor_ : target_.styles.backColor(number);
    if (!color.isValid()) color = windowColor_;
    if (choosers_.chooseColor && choosers_.chooseColor(this, color)) {
        if (row == 0) {
            windowColor_ = color;
        } else {
            // A class background applies at once. The row-0 window colour waits for Confirm.
            target_.styles.style(number).backColor = StoredColor(color);
            target_.applyStyles();
        }
    }
    WriteSample();
    elementList->setFocus();
}

void ColourSettingsDialog::ChoosePicture() {
    if (!choosers_.choosePicture) return;
    const QString path = choosers_.choosePicture(this);
    // An empty path means the chooser was cancelled; nothing changes.
    if (path.isEmpty()) return;
    // The path is written to the settings at once. The keypad itself receives the picture only in
    // Confirm.
    target_.settings.BackGround = path.toStdString();
    picture_ = QPixmap(path);
    sampleKeypad->setBackgroundPicture(picture_, SelectedPlacement());
}

BackgroundPlacement ColourSettingsDialog::SelectedPlacement() const {
    const int row = placementCombo->currentIndex();
    // An empty combo (index -1) or an index outside the placement list gives NoBitmap.
    if (row < 0 || row >= static_cast<int>(kPlacementList.size())) return BackgroundPlacement::NoBitmap;
    return kPlacementList[static_cast<std::size_t>(row)].placement;
}

void ColourSettingsDialog::PlacementChanged(int) {
    // Only the preview keypad is redrawn; the real keypad waits for Confirm.
    sampleKeypad->setBackgroundPicture(picture_, SelectedPlacement());
}

void ColourSettingsDialog::Confirm() {
    // The window colour is written into the style sheet before applyStyles, so the single redraw
    // already uses it.
    target_.styles.setWindowColor(StoredColor(windowColor_));
    target_.applyStyles();
    const BackgroundPlacement placement = SelectedPlacement();
    target_.keypad.setBackgroundPicture(picture_, placement);
    // The placement is stored in the settings by its name, next to the picture path written
    // earlier by ChoosePicture.
    target_.settings.BackGroundStyle = std::string(BackgroundStyleName(placement));
    accept();
}

bool ColourSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pictureLink) {
        // Hovering underlines the label like a link and leaving removes the underline. Both events
        // still go on to the base filter.
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            QFont font = pictureLink->font();
            font.setUnderline(event->type() == QEvent::Enter);
            pictureLink->setFont(font);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            ChoosePicture();
            // The release is consumed once it has opened the picture chooser.
            return true;
        }
    } else if (watched == elementList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and Enter in the class list open the font chooser and are consumed; other keys go
        // on as usual.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ChooseFont();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quillmox
