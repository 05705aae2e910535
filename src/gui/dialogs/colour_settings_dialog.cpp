// The colour settings dialog. Font and class-colour choices change the main window's style sheet at
// once; the window colour and the picture's placement wait for OK.
#include "gui/dialogs/colour_settings_dialog.h"

#include "gui/main_window/keypad.h"
#include "gui/editor/colourer.h"
#include "gui/editor/code_editor.h"
#include "gui/main_window/main_window.h"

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

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QToolButton* PictureButton(QWidget* parent, const char* name, const char* icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon))));
    button->setIconSize(QSize(22, 22));
    return button;
}

} // namespace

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

QString SetUpSampleProgram() {
    return QStringLiteral("for i=1 to 10\n"
                          "  a=sqrt(100)*(5+3)*Factor(3)\n"
                          "  b=Int(\"123456789\")\n"
                          "  c=dtoc({03.10.2008})\n"
                          "  d=ctod('03.10.2008');\n"
                          "endfor");
}

int StyleOfClassRow(int row) {
    return row <= 0 ? kNormalText : row + 6;
}

ColourSettingsDialog::ColourSettingsDialog(MainWindow& main, ColourSettingsChoosers choosers)
    : QDialog(&main, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      main_(main), choosers_(std::move(choosers)) {
    setObjectName(QStringLiteral("FormSetUp"));
    setModal(true);
    Label1 = new QLabel(this);
    TextListBox1 = new QListWidget(this);
    TextListBox1->setObjectName(QStringLiteral("TextListBox1"));
    TextListBox1->setMinimumWidth(170);
    Label2 = new QLabel(this);
    rve = new CodeEditor(this);
    rve->setObjectName(QStringLiteral("rve"));
    rve->setReadOnly(true);
    rve->setLineWrapMode(QPlainTextEdit::NoWrap);
    rve->setDelimiters(kEditorDelimiters);
    rve->setMinimumSize(300, 130);
    connect(rve, &CodeEditor::OnColorize, this, [](CodeEditor* e) { ColorizeEditor(*e); });
    SpeedButton1 = PictureButton(this, "SpeedButton1", "font");
    SpeedButton2 = PictureButton(this, "SpeedButton2", "background");
    SpeedButton3 = PictureButton(this, "SpeedButton3", "picture");
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->setStyleSheet(QStringLiteral("color: #0000c0;"));
    cbOut = new QComboBox(this);
    cbOut->setObjectName(QStringLiteral("cbOut"));
    cbOut->setEditable(false);
    rv = new Keypad(this);
    rv->setObjectName(QStringLiteral("rvPreview"));
    rv->setMinimumHeight(90);
    rv->setAutoFillBackground(true);
    BitBtn1 = new QPushButton(QIcon(QStringLiteral(":/icons/run.svg")), QString(), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QIcon(QStringLiteral(":/icons/exit.svg")), QString(), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton* b : {BitBtn1, BitBtn2})
        b->setAutoDefault(false);

    auto* tools = new QHBoxLayout();
    tools->addWidget(SpeedButton1);
    tools->addWidget(SpeedButton2);
    tools->addStretch(1);
    auto* picture = new QHBoxLayout();
    picture->addWidget(SpeedButton3);
    picture->addWidget(Label3);
    picture->addWidget(cbOut, 1);
    auto* grid = new QGridLayout();
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(TextListBox1, 1, 0);
    grid->addWidget(rve, 1, 1);
    grid->addLayout(tools, 2, 0);
    grid->addLayout(picture, 2, 1);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    auto* pane = new QFrame(this);
    pane->setFrameShape(QFrame::StyledPanel);
    pane->setFrameShadow(QFrame::Sunken);
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(1, 1, 1, 1);
    paneLayout->addWidget(rv);
    layout->addWidget(pane, 1);
    layout->addLayout(buttons);

    connect(SpeedButton1, &QToolButton::clicked, this, &ColourSettingsDialog::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &ColourSettingsDialog::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &ColourSettingsDialog::SpeedButton3Click);
    connect(TextListBox1, &QListWidget::itemDoubleClicked, this, [this] { SpeedButton1Click(); });
    connect(cbOut, &QComboBox::activated, this, &ColourSettingsDialog::cbOutChange);
    connect(BitBtn1, &QPushButton::clicked, this, &ColourSettingsDialog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    Label3->installEventFilter(this);
    TextListBox1->installEventFilter(this);
    resize(560, 420);
}

void ColourSettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void ColourSettingsDialog::FormShow() {
    const InterfaceTexts& t = main_.Texts();
    setWindowTitle(main_.ViewSintax->text());
    BitBtn1->setText(Utf8(t[TextId::OkText]));
    BitBtn2->setText(Utf8(t[TextId::ExitText]));
    Label1->setText(Utf8(t[TextId::ElementTitle]) + QLatin1Char(':'));
    Label2->setText(Utf8(t[TextId::WindowsTitle]) + QLatin1Char(':'));
    Label3->setText(Utf8(t[TextId::BackgroundPictureText]) + QLatin1Char(':'));
    SpeedButton1->setToolTip(Utf8(t[TextId::SelectFontHint]));
    SpeedButton2->setToolTip(Utf8(t[TextId::SelectBackgroundHint]));
    SpeedButton3->setToolTip(Utf8(t[TextId::SelectPictureHint]));
    Label3->setToolTip(Utf8(t[TextId::SelectPictureHint]));

    cbOut->clear();
    for (const PlacementListRow& row : kPlacementList)
        cbOut->addItem(Utf8(t[row.name]));
    TextListBox1->clear();
    for (const ClassListRow& row : kClassList)
        TextListBox1->addItem(Utf8(t[row.name]));

    windowColor_ = main_.rvs.windowQColor();
    WriteSample();
    TextListBox1->setCurrentRow(0);
    TextListBox1->setFocus();

    QPalette pal = rv->palette();
    pal.setColor(QPalette::Window, main_.rv->palette().color(QPalette::Window));
    rv->setPalette(pal);
    picture_ = main_.rv->backgroundPicture();
    const BackgroundPlacement placement = main_.rv->backgroundPlacement();
    rv->setBackgroundPicture(picture_, placement);
    for (std::size_t i = 0; i < kPlacementList.size(); ++i)
        if (kPlacementList[i].placement == placement) cbOut->setCurrentIndex(static_cast<int>(i));
}

void ColourSettingsDialog::WriteSample() {
    TextStyles styles = main_.rvs;
    styles.setWindowColor(StoredColor(windowColor_));
    rve->setStyleSheetStyles(styles);
    rve->setReadOnly(false);
    rve->setPlainText(SetUpSampleProgram());
    rve->DoColorize();
    rve->setReadOnly(true);
}

void ColourSettingsDialog::SpeedButton1Click() {
    const int row = TextListBox1->currentRow();
    if (row < 0) return;
    const int number = StyleOfClassRow(row);
    FontColourChoice choice{main_.rvs.font(number), main_.rvs.textColor(number)};
    if (choosers_.chooseFont && choosers_.chooseFont(this, choice)) {
        TextStyle& style = main_.rvs.style(number);
        style.color = StoredColor(choice.color);
        // A font drawn in place of the stored one (Arial drawn as Liberation Sans) keeps its name.
        const QString family = choice.font.family();
        if (family != TextStyles::DrawnFamily(style.fontName)) style.fontName = family;
        style.bold = choice.font.bold();
        style.italic = choice.font.italic();
        style.underline = choice.font.underline();
        style.strikeOut = choice.font.strikeOut();
        if (choice.font.pointSize() > 0) style.size = choice.font.pointSize();
        main_.ApplyStyles();
    }
    WriteSample();
    TextListBox1->setFocus();
}

void ColourSettingsDialog::SpeedButton2Click() {
    const int row = TextListBox1->currentRow();
    if (row < 0) return;
    const int number = StyleOfClassRow(row);
    QColor color = row == 0 ? windowColor_ : main_.rvs.backColor(number);
    if (!color.isValid()) color = windowColor_;
    if (choosers_.chooseColor && choosers_.chooseColor(this, color)) {
        if (row == 0) {
            windowColor_ = color;
        } else {
            main_.rvs.style(number).backColor = StoredColor(color);
            main_.ApplyStyles();
        }
    }
    WriteSample();
    TextListBox1->setFocus();
}

void ColourSettingsDialog::SpeedButton3Click() {
    if (!choosers_.choosePicture) return;
    const QString path = choosers_.choosePicture(this);
    if (path.isEmpty()) return;
    main_.Settings.BackGround = path.toStdString();
    picture_ = QPixmap(path);
    rv->setBackgroundPicture(picture_, SelectedPlacement());
}

BackgroundPlacement ColourSettingsDialog::SelectedPlacement() const {
    const int row = cbOut->currentIndex();
    if (row < 0 || row >= static_cast<int>(kPlacementList.size())) return BackgroundPlacement::NoBitmap;
    return kPlacementList[static_cast<std::size_t>(row)].placement;
}

void ColourSettingsDialog::cbOutChange(int) {
    rv->setBackgroundPicture(picture_, SelectedPlacement());
}

void ColourSettingsDialog::BitBtn1Click() {
    main_.rvs.setWindowColor(StoredColor(windowColor_));
    main_.ApplyStyles();
    const BackgroundPlacement placement = SelectedPlacement();
    main_.rv->setBackgroundPicture(picture_, placement);
    main_.Settings.BackGroundStyle = std::string(BackgroundStyleName(placement));
    accept();
}

bool ColourSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label3) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            QFont font = Label3->font();
            font.setUnderline(event->type() == QEvent::Enter);
            Label3->setFont(font);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            SpeedButton3Click();
            return true;
        }
    } else if (watched == TextListBox1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SpeedButton1Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quillmox
