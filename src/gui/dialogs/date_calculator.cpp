// The date calculator window and its date fields.
#include "gui/dialogs/date_calculator.h"

#include "gui/app/utf8_text.h"
#include "gui/desktop/on_top.h"
#include "gui/dialogs/date_calculation.h"
#include "gui/dialogs/key_preview.h"
#include "gui/editor/code_editor.h"
#include "gui/editor/text_styles.h"
#include "quillmox/core.h"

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
#include <utility>

namespace quillmox {

namespace {

// The one date format used in three places: DropDown parses the field with it, a calendar click
// writes the picked date with it, and Activated writes today's date with it. Its order matches the
// field's input mask.
constexpr const char* kDateFormat = "dd.MM.yyyy";

} // namespace

DateField::DateField(QWidget* parent) : QWidget(parent) {
    edit = new QLineEdit(this);
    // Each "9" takes a digit or a blank, and the blank is shown as a space. An empty field
    // therefore still holds its dots, and Text() returns "  .  .    ", not an empty string.
    edit->setInputMask(QStringLiteral("99.99.9999; "));
    edit->setText(QString());
    // The width is measured on a sample one digit longer than a full date, plus 12 pixels.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    calendarButton = new QToolButton(this);
    calendarButton->setArrowType(Qt::DownArrow);
    // A click on the button does not take the focus from the edit, and Tab passes over it.
    calendarButton->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(edit, 1);
    layout->addWidget(calendarButton, 0);
    // Focus given to the field itself goes on to the edit.
    setFocusProxy(edit);

    // As a Qt::Popup the frame closes itself on a click outside it. Its parent is this field, so
    // the frame is deleted together with the field.
    popup_ = new QFrame(this, Qt::Popup);
    static_cast<QFrame*>(popup_)->setFrameShape(QFrame::Box);
    calendar_ = new QCalendarWidget(popup_);
    calendar_->setGridVisible(true);
    auto* popupLayout = new QVBoxLayout(popup_);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    popupLayout->addWidget(calendar_);

    connect(calendarButton, &QToolButton::clicked, this, &DateField::DropDown);
    // The picked date goes through setText, so textChanged and then Changed fire and the result is
    // computed again. The focus comes back with PopupFocusReason, which eventFilter does not
    // report as a Left.
    connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate date) {
        popup_->hide();
        setText(date.toString(QLatin1String(kDateFormat)));
        edit->setFocus(Qt::PopupFocusReason);
    });
    // Enter or a double-click on a day takes the same path as a single click.
    connect(calendar_, &QCalendarWidget::activated, calendar_, &QCalendarWidget::clicked);
    connect(edit, &QLineEdit::textChanged, this, &DateField::Changed);
    // The filter below handles the edit's focus-out and its Alt+Down.
    edit->installEventFilter(this);
}

QString DateField::Text() const {
    return edit->displayText();
}

void DateField::setText(const QString& text) {
    edit->setText(text);
}

bool DateField::IsEmpty() const {
    // An empty field still holds its dots, so it counts as empty only when it holds no digit.
    for (QChar c : edit->text())
        if (c.isDigit()) return false;
    return true;
}

void DateField::DropDown() {
    // A half-typed or impossible date, such as "31.02.2024", gives an invalid QDate, and the
    // calendar then opens on today.
    QDate date = QDate::fromString(edit->text(), QLatin1String(kDateFormat));
    if (!date.isValid()) date = QDate::currentDate();
    calendar_->setSelectedDate(date);
    // The popup must have its real size before the checks below read its height and width.
    popup_->adjustSize();
    QPoint at = edit->mapToGlobal(QPoint(0, edit->height()));
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // If the popup would reach past the bottom of the screen it opens above the edit instead.
        // Example: the screen area ends at 1039, the edit's bottom edge is at 1000 and the popup
        // is 200 high. Since 1000 + 200 > 1039, the popup's top goes to the edit's top minus 200.
        if (at.y() + popup_->height() > area.bottom())
            at.setY(edit->mapToGlobal(QPoint()).y() - popup_->height());
        // std::max keeps the upper bound at or above the lower one when the popup is wider than
        // the screen area. std::clamp needs that, and the popup then sits at the left edge.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup_->width())));
    }
    popup_->move(at);
    popup_->show();
    // PopupFocusReason makes the edit's FocusOut one that eventFilter ignores.
    calendar_->setFocus(Qt::PopupFocusReason);
}

bool DateField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus taken by the calendar popup, or lost by switching to another window, is not
        // reported as leaving the field.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            // The widget that has the focus now is kept as a fallback, for when no widget has the
            // focus by the time the deferred call runs.
            QWidget* next = QApplication::focusWidget();
            // The focus has not moved yet while the event is delivered; look once it has.
            QTimer::singleShot(0, this, [this, next] {
                QWidget* now = QApplication::focusWidget();
                emit Left(now ? now : next);
            });
        }
    }
    if (watched == edit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Alt+Down opens the calendar, and returning true keeps the key from the edit.
        if (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier)) {
            DropDown();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The editor and the styles are kept as references, so both must outlive the dialog. languageCode
// and evaluate are called again on each Compute and each Confirm.
DateCalculator::DateCalculator(OwnerWindow owner, CodeEditor& editor, const TextStyles& styles,
                               QWidget* anchor, std::function<std::string()> languageCode,
                               std::function<void()> evaluate)
    : QDialog(owner.widget), owner_(std::move(owner)), editor_(editor), styles_(styles), anchor_(anchor),
      languageCode_(std::move(languageCode)), evaluate_(std::move(evaluate)) {
    setObjectName(QStringLiteral("FormDate"));
    setModal(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    firstDate = new DateField(this);
    firstDate->setObjectName(QStringLiteral("DateEdit1"));
    secondDate = new DateField(this);
    secondDate->setObjectName(QStringLiteral("DateEdit2"));
    differenceLabel = new QLabel(this);
    differenceLabel->setObjectName(QStringLiteral("rvDate"));
    differenceLabel->setFrameShape(QFrame::StyledPanel);
    differenceLabel->setFrameShadow(QFrame::Sunken);
    // Without auto-fill the white Window colour set below would not be painted behind the text.
    differenceLabel->setAutoFillBackground(true);
    differenceLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    differenceLabel->setIndent(20);
    differenceLabel->setWordWrap(true);
    differenceLabel->setFocusPolicy(Qt::NoFocus);
    differenceLabel->setMinimumWidth(230);
    QPalette pal = differenceLabel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    differenceLabel->setPalette(pal);
    okButton = new QPushButton(QStringLiteral("Ok"), this);
    okButton->setObjectName(QStringLiteral("BitBtn1"));
    exitButton = new QPushButton(this);
    exitButton->setObjectName(QStringLiteral("BitBtn2"));
    // No button takes Enter as the default.
    for (QPushButton* b : {okButton, exitButton})
        b->setAutoDefault(false);

    auto* fields = new QVBoxLayout();
    fields->addWidget(firstDate);
    fields->addWidget(secondDate);
    fields->addStretch(1);
    auto* top = new QHBoxLayout();
    top->addLayout(fields);
    top->addWidget(differenceLabel, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    // The calendar buttons cannot take the focus, so Tab goes from the first date to the second,
    // then to Ok, then to exit.
    setTabOrder(firstDate->edit, secondDate->edit);
    setTabOrder(secondDate->edit, okButton);
    setTabOrder(okButton, exitButton);
    resize(440, 130);

    // Each keystroke in either field computes the difference again, and leaving a field checks its
    // date through DateFieldLeft.
    for (DateField* edit : {firstDate, secondDate}) {
        connect(edit, &DateField::Changed, this, &DateCalculator::Compute);
        connect(edit, &DateField::Left, this, [this, edit](QWidget* next) { DateFieldLeft(edit, next); });
    }
    connect(okButton, &QPushButton::clicked, this, &DateCalculator::Confirm);
    connect(exitButton, &QPushButton::clicked, this, &DateCalculator::Dismiss);
    // Key presses of the window are passed to EscapeClosesEnterMovesFocus.
    new KeyPreview(this, [this](QKeyEvent* e) { return EscapeClosesEnterMovesFocus(this, e); });
}

void DateCalculator::Execute() {
    const bool onTop = owner_.onTop();
    // The window is set on top or not on top to match the owner each time it opens.
    ApplyOnTop(this, onTop); // in place: setWindowFlag would hide an open window
    const QScreen* s = owner_.widget->screen() ? owner_.widget->screen() : QGuiApplication::primaryScreen();
    // When not even a primary screen exists, a fixed 1024×768 area stands in.
    const QRect screenArea = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    // The top edge of the anchor, in the owner's coordinates, or 0 without an anchor.
    const int panelTop = anchor_ ? anchor_->mapTo(owner_.widget, QPoint(0, 0)).y() : 0;
    // Before the first show the frame can still lack its decorations, so the size is at least the
    // client size.
    const QSize frame = frameGeometry().size().expandedTo(size());
    move(DateWindowPosition(owner_.widget->frameGeometry(), panelTop, frame, screenArea));
    activation_.ShowAndActivate(this, [this] { Activated(); });
}

void DateCalculator::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Each change event goes to the activation tracker with the same Activated callback that
    // Execute gives it.
    activation_.OnChange(this, event, [this] { Activated(); });
}

// Texts are set again in the current interface language on each call. Only empty fields get the
// defaults, 01.01.2000 and today, so dates the user typed stay when the window opens again.
void DateCalculator::Activated() {
    const InterfaceTexts& t = owner_.texts();
    setWindowTitle(FromUtf8(t[TextId::FileDateHint]));
    if (firstDate->IsEmpty()) firstDate->setText(QStringLiteral("01.01.2000"));
    if (secondDate->IsEmpty()) secondDate->setText(QDate::currentDate().toString(QLatin1String(kDateFormat)));
    exitButton->setText(FromUtf8(t[TextId::ExitText]));
    // The two fields have no caption on screen; a screen reader calls them date 1 and date 2.
    const QString date = FromUtf8(t[TextId::KindDate]);
    int number = 1;
    for (DateField* field : {firstDate, secondDate}) {
        // If the KindDate text is "Date", the names are "Date 1" and "Date 2", and the calendar
        // buttons add a down triangle.
        const QString name = QStringLiteral("%1 %2").arg(date).arg(number++);
        field->edit->setAccessibleName(name);
        field->calendarButton->setAccessibleName(name + QStringLiteral(" \u25BE"));
    }
    Compute();
}

void DateCalculator::Compute() {
    // The texts are passed as shown, mask blanks included. The exit button is enabled only while
    // the result is valid.
    const DateCalcText result = DateCalculatorText(firstDate->Text(), secondDate->Text(), languageCode_());
    exitButton->setEnabled(result.valid);
    ShowResult(result.text, result.style);
}

void DateCalculator::ShowResult(const QString& text, int style) {
    // The style is kept for ResultStyle().
    resultStyle_ = style;
    const TextStyles& styles = styles_;
    QFont font = styles.font(style);
    if (style == kErrorText) font.setFamily(TextStyles::DrawnFamily(QStringLiteral("Arial")));
    differenceLabel->setFont(font);
    QPalette pal = differenceLabel->palette();
    pal.setColor(QPalette::WindowText, styles.textColor(style));
    differenceLabel->setPalette(pal);
    differenceLabel->setText(text);
}

void DateCalculator::DateFieldLeft(DateField* edit, QWidget* next) {
    // Nothing is checked while the window is hidden or closing, or when the focus goes to Ok.
    // Confirm then uses the dates as they are.
    if (!isVisible() || next == okButton) return;
    if (next && next->window() != this) return; // the focus left the window
    double day = 0;
    // A date that does not convert to a day number pulls the focus back into its field. Within the
    // window the user cannot tab away from a bad date, except to Ok. A null next is checked too.
    if (!DateFieldToDayNumber(edit->Text(), day)) edit->edit->setFocus(Qt::OtherFocusReason);
}

void DateCalculator::Confirm() {
    const QString expression = AdatesExpression(firstDate->Text(), secondDate->Text());
    QTextCursor cursor = editor_.textCursor();
    // insertText replaces any selection. Setting the cursor back leaves the caret after the
    // inserted expression before evaluate_ runs.
    cursor.insertText(expression);
    editor_.setTextCursor(cursor);
    evaluate_();
    close();
}

void DateCalculator::Dismiss() {
    close();
}

void DateCalculator::closeEvent(QCloseEvent* event) {
    // Leaving a date field on the way out must not pull the focus back.
    okButton->setFocus();
    QDialog::closeEvent(event);
}

void DateCalculator::hideEvent(QHideEvent* event) {
    activation_.OnHide();
    QDialog::hideEvent(event);
}

} // namespace quillmox
