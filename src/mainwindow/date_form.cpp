// The date calculator window and its date fields.
#include "mainwindow/date_form.h"


#include "quillmox/core.h"
#include "mainwindow/date_calc.h"
#include "mainwindow/key_preview.h"
#include "mainwindow/on_top.h"
#include "mainwindow/syntax_edit.h"
#include "mainwindow/tform1.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillmox {

namespace {

constexpr const char* kDateFormat = "dd.MM.yyyy";

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// The field is a line edit plus a drop-down button. A popup calendar hangs off the widget, and an
// event filter on the edit reports focus leaving and Alt+Down.
TDateEdit::TDateEdit(QWidget* parent) : QWidget(parent) {
    Edit = new QLineEdit(this);
    // Each 9 takes one digit, and unfilled places show as spaces. The dots therefore stay in the
    // text even when no digit has been typed.
    Edit->setInputMask(QStringLiteral("99.99.9999; "));
    Edit->setText(QString());
    // The width is measured on a sample one digit longer than the mask, plus 12 pixels of margin.
    Edit->setMinimumWidth(Edit->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    Button = new QToolButton(this);
    Button->setArrowType(Qt::DownArrow);
    Button->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(Edit, 1);
    layout->addWidget(Button, 0);
    // Focus given to the TDateEdit goes to the line edit, so tab order and setFocus calls land in
    // Edit.
    setFocusProxy(Edit);

    // The popup is a Qt::Popup frame parented to this widget. Qt closes it by itself on a click
    // outside it.
    popup_ = new QFrame(this, Qt::Popup);
    static_cast<QFrame*>(popup_)->setFrameShape(QFrame::Box);
    calendar_ = new QCalendarWidget(popup_);
    calendar_->setGridVisible(true);
    auto* popupLayout = new QVBoxLayout(popup_);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    popupLayout->addWidget(calendar_);

    connect(Button, &QToolButton::clicked, this, &TDateEdit::DropDown);
    // Picking a day hides the popup and writes the date in kDateFormat, which fires textChanged
    // and so Changed. Focus then returns with PopupFocusReason.
    connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate date) {
        popup_->hide();
        setText(date.toString(QLatin1String(kDateFormat)));
        Edit->setFocus(Qt::PopupFocusReason);
    });
    // Activation by Enter or double-click is forwarded into clicked, so both ways of picking a
    // date go through the lambda above.
    connect(calendar_, &QCalendarWidget::activated, calendar_, &QCalendarWidget::clicked);
    connect(Edit, &QLineEdit::textChanged, this, &TDateEdit::Changed);
    // The filter watches only Edit, for FocusOut and for Alt+Down.
    Edit->installEventFilter(this);
}

QString TDateEdit::Text() const {
    // This is the text as shown, with blank places included, and it is what DateCalculatorText and
    // AdatesExpression receive.
    return Edit->displayText();
}

void TDateEdit::setText(const QString& text) {
    Edit->setText(text);
}

// Because the mask always keeps the dots, emptiness is judged by the lack of digits: "  .  .    "
// counts as empty.
bool TDateEdit::IsEmpty() const {
    for (QChar c : Edit->text())
        if (c.isDigit()) return false;
    return true;
}

void TDateEdit::DropDown() {
    // If the field does not parse as a full dd.MM.yyyy date, the calendar opens on today instead.
    QDate date = QDate::fromString(Edit->text(), QLatin1String(kDateFormat));
    if (!date.isValid()) date = QDate::currentDate();
    calendar_->setSelectedDate(date);
    popup_->adjustSize();
    // By default the popup opens just below the edit, in global coordinates.
    QPoint at = Edit->mapToGlobal(QPoint(0, Edit->height()));
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // If the popup would pass the bottom of the screen's available area, it opens above the
        // field instead.
        if (at.y() + popup_->height() > area.bottom())
            at.setY(Edit->mapToGlobal(QPoint()).y() - popup_->height());
        // std::max keeps the upper bound of the clamp at or above the lower bound when the popup
        // is wider than the area. Example: area 0..1023, popup width 300, x 900 gives 723.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup_->width())));
    }
    popup_->move(at);
    popup_->show();
    // PopupFocusReason makes the edit's FocusOut carry that reason, so the filter does not treat
    // opening the calendar as leaving the field.
    calendar_->setFocus(Qt::PopupFocusReason);
}

bool TDateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus moving into the popup, or the whole window losing activation, does not count as
        // leaving.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            QWidget* next = QApplication::focusWidget();
            // The focus has not moved yet while the event is delivered; look once it has.
            QTimer::singleShot(0, this, [this, next] {
                QWidget* now = QApplication::focusWidget();
                // If nothing holds focus after the deferral, the widget seen during the event is
                // reported instead.
                emit Left(now ? now : next);
            });
        }
    }
    if (watched == Edit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The event is consumed so the line edit does not also act on Alt+Down.
        if (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier)) {
            DropDown();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The dialog is modeless, so the main window stays usable while it is open.
TFormDate::TFormDate(TForm1& main) : QDialog(&main), main_(main) {
    setObjectName(QStringLiteral("FormDate"));
    setModal(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    DateEdit1 = new TDateEdit(this);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit2 = new TDateEdit(this);
    DateEdit2->setObjectName(QStringLiteral("DateEdit2"));
    rvDate = new QLabel(this);
    rvDate->setObjectName(QStringLiteral("rvDate"));
    rvDate->setFrameShape(QFrame::StyledPanel);
    rvDate->setFrameShadow(QFrame::Sunken);
    rvDate->setAutoFillBackground(true);
    rvDate->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rvDate->setIndent(20);
    rvDate->setWordWrap(true);
    rvDate->setFocusPolicy(Qt::NoFocus);
    rvDate->setMinimumWidth(230);
    QPalette pal = rvDate->palette();
    pal.setColor(QPalette::Window, Qt::white);
    rvDate->setPalette(pal);
    BitBtn1 = new QPushButton(QStringLiteral("Ok"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // With auto-default off, Enter never presses a button here. Keys go through the TKeyPreview
    // instead.
    for (QPushButton* b : {BitBtn1, BitBtn2})
        b->setAutoDefault(false);

    auto* fields = new QVBoxLayout();
    fields->addWidget(DateEdit1);
    fields->addWidget(DateEdit2);
    fields->addStretch(1);
    auto* top = new QHBoxLayout();
    top->addLayout(fields);
    top->addWidget(rvDate, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    // The tab order runs through the inner line edits, since those are what actually take focus.
    setTabOrder(DateEdit1->Edit, DateEdit2->Edit);
    setTabOrder(DateEdit2->Edit, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    resize(440, 130);

    for (TDateEdit* edit : {DateEdit1, DateEdit2}) {
        connect(edit, &TDateEdit::Changed, this, &TFormDate::Compute);
        // Each field's Left signal is bound together with that field, so DateEditExit knows where
        // to send focus back.
        connect(edit, &TDateEdit::Left, this, [this, edit](QWidget* next) { DateEditExit(edit, next); });
    }
    connect(BitBtn1, &QPushButton::clicked, this, &TFormDate::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormDate::BitBtn2Click);
    // Key events reach EscapeClosesEnterMovesFocus through a TKeyPreview made for this dialog. Its
    // pointer is not kept.
    new TKeyPreview(this, [this](QKeyEvent* e) { return EscapeClosesEnterMovesFocus(this, e); });
}

void TFormDate::Execute() {
    // The window's on-top state follows the main window's View menu item each time the dialog is
    // opened.
    const bool onTop = main_.ViewOnTop->isChecked();
    ApplyOnTop(this, onTop); // in place: setWindowFlag would hide an open window
    // The screen falls back from the main window's screen to the primary screen. Without either, a
    // fixed 1024x768 area is used.
    const QScreen* s = main_.screen() ? main_.screen() : QGuiApplication::primaryScreen();
    const QRect screenArea = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    // This is the bottom panel's top edge in main-window coordinates, or 0 when there is no panel.
    const int panelTop = main_.BottomPanel ? main_.BottomPanel->mapTo(&main_, QPoint(0, 0)).y() : 0;
    // expandedTo takes the larger of each dimension, so the size passed on is never smaller than
    // the client size.
    const QSize frame = frameGeometry().size().expandedTo(size());
    move(DateWindowPosition(main_.frameGeometry(), panelTop, frame, screenArea));
    // FormActivate runs through the activation tracker after the dialog is shown.
    activation_.ShowAndActivate(this, [this] { FormActivate(); });
}

void TFormDate::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    activation_.OnChange(this, event, [this] { FormActivate(); });
}

void TFormDate::FormActivate() {
    const InterfaceTexts& t = main_.Texts();
    // Texts are reread on each activation, so a change of language shows the next time the dialog
    // opens.
    setWindowTitle(Utf8(t[TextId::FileDateHint]));
    // Only empty fields get defaults. Filled fields keep their dates between openings.
    if (DateEdit1->IsEmpty()) DateEdit1->setText(QStringLiteral("01.01.2000"));
    if (DateEdit2->IsEmpty()) DateEdit2->setText(QDate::currentDate().toString(QLatin1String(kDateFormat)));
    BitBtn2->setText(Utf8(t[TextId::ExitText]));
    Compute();
}

void TFormDate::Compute() {
    // This recalculation runs on every text change in either field and on each activation.
    const DateCalcText result =
        DateCalculatorText(DateEdit1->Text(), DateEdit2->Text(), main_.session().LanguageCode);
    BitBtn2->setEnabled(result.valid);
    ShowResult(result.text, result.style);
}

void TFormDate::ShowResult(const QString& text, int style) {
    resultStyle_ = style;
    const TTextStyles& styles = main_.rvs;
    QFont font = styles.font(style);
    // The error style keeps its size and other settings but swaps its family for the drawn Arial
    // family.
    if (style == kErrorText) font.setFamily(TTextStyles::DrawnFamily(QStringLiteral("Arial")));
    rvDate->setFont(font);
    QPalette pal = rvDate->palette();
    pal.setColor(QPalette::WindowText, styles.textColor(style));
    rvDate->setPalette(pal);
    rvDate->setText(text);
}

void TFormDate::DateEditExit(TDateEdit* edit, QWidget* next) {
    // The check is skipped when the dialog is hidden or focus went to Ok, so clicking Ok is never
    // held back here.
    if (!isVisible() || next == BitBtn1) return;
    // The check is also skipped when focus moved to another window.
    if (next && next->window() != this) return; // the focus left the window
    double day = 0;
    // If DateFieldToDayNumber rejects the text, focus goes back to the same field. The day number
    // itself is discarded.
    if (!DateFieldToDayNumber(edit->Text(), day)) edit->Edit->setFocus(Qt::OtherFocusReason);
}

void TFormDate::BitBtn1Click() {
    // The expression is inserted at the main editor's caret, replacing any selection, and
    // evaluation then runs before the dialog closes.
    const QString expression = AdatesExpression(DateEdit1->Text(), DateEdit2->Text());
    QTextCursor cursor = main_.rve->textCursor();
    cursor.insertText(expression);
    main_.rve->setTextCursor(cursor);
    main_.RunEvaluation();
    close();
}

void TFormDate::BitBtn2Click() {
    close();
}

void TFormDate::closeEvent(QCloseEvent* event) {
    // Leaving a date field on the way out must not pull the focus back.
    BitBtn1->setFocus();
    // Focus is moved to Ok first, which DateEditExit ignores.
    QDialog::closeEvent(event);
}

void TFormDate::hideEvent(QHideEvent* event) {
    activation_.OnHide();
    QDialog::hideEvent(event);
}

} // namespace quillmox
