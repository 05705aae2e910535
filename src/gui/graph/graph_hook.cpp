// The graph window's place in the main window.
#include "gui/graph/graph_hook.h"

#include <QScreen>
#include <algorithm>

#include "gui/graph/graph_chart.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>

namespace quillmox {
namespace {

// Word characters for MentionsX: letters, digits and underscore.
bool IsWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Opens the window (made once), in the current language and colours, plotting expressions when
// there are any and otherwise showing the last graph's.
class GraphLauncher : public QObject {
public:
    // The launcher is a child of the owner, so it is destroyed with it. Language and number colour
    // are stored as functions and asked again on each open, so the window follows the current
    // settings.
    GraphLauncher(QWidget* owner, std::function<GraphContext()> makeContext,
                  std::function<InterfaceLanguage()> language, std::function<QColor()> numberColour)
        : QObject(owner), owner_(owner), makeContext_(std::move(makeContext)), language_(std::move(language)),
          numberColour_(std::move(numberColour)) {
        // A computation uses the owner's system services: it ends before the owner goes.
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            // Waiting here keeps a running computation from outliving the application's services
            // during shutdown.
            if (window_) window_->stopAndWait();
        });
    }

    void open(const QStringList& expressions) {
        // The window is made on first use and then reused. Because window_ is a QPointer, it
        // becomes null if the window is destroyed, and the next open builds a new one.
        if (!window_) {
            window_ = new GraphWindow(makeContext_(), owner_);
            // The first opening puts the graph beside the main window, not at the screen's corner.
            if (const QScreen* screen = owner_->screen()) {
                // adjustSize comes first so frameGeometry has a real size before placing. The size
                // is widened to at least sizeHint.
                window_->adjustSize();
                const QSize size = window_->frameGeometry().size().expandedTo(window_->sizeHint());
                window_->move(
                    PlaceBeside(owner_->frameGeometry(), size, screen->availableGeometry()).topLeft());
            }
        }
        // Language and colour are reapplied on every open, so a window left open picks up changes
        // made since.
        window_->setLanguage(language_());
        window_->setNumberColour(numberColour_());
        window_->show();
        window_->raise();
        window_->activateWindow();
        // Given expressions are plotted. With none, the window replots its own expressions only
        // when it shows no curves yet; otherwise it is just brought forward.
        if (!expressions.isEmpty())
            window_->plotExpressions(expressions);
        else if (!window_->expressions().isEmpty() && window_->chart()->result().curves.empty())
            window_->plot();
    }

    QString text(GraphText id) const { return GraphTextOf(id, language_()); }

private:
    QWidget* owner_;
    std::function<GraphContext()> makeContext_;
    std::function<InterfaceLanguage()> language_;
    std::function<QColor()> numberColour_;
    QPointer<GraphWindow> window_;
};

} // namespace

QString ValueToInsert(const QString& before, const QString& after, const QString& value) {
    const auto joins = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.');
    };
    // A blank is added before the value after a letter, digit, underscore, dot or ')'. After it,
    // no ')' test is made. Example: before "2*", value "3.5", after "+x" gives "3.5" with no
    // blanks; before "sin(a)" gives " 3.5".
    const bool blankBefore = !before.isEmpty() && (joins(before.back()) || before.back() == QLatin1Char(')'));
    const bool blankAfter = !after.isEmpty() && joins(after.front());
    return (blankBefore ? QStringLiteral(" ") : QString()) + value +
           (blankAfter ? QStringLiteral(" ") : QString());
}

QRect PlaceBeside(const QRect& owner, const QSize& size, const QRect& area) {
    // The window goes to the right of the owner. If it runs past the area, it goes to the owner's
    // left. Example: an owner spanning x 1500–1899 on a 1920-wide area with a 500-wide window
    // would end at 2399, so it moves to end at 1499 and starts at 1000.
    QRect placed(QPoint(owner.right() + 1, owner.top()), size);
    if (placed.right() > area.right()) placed.moveRight(owner.left() - 1);
    // If the left side does not fit either, it lines up with the owner's left edge. The clamps
    // below then pull it inside the area.
    if (placed.left() < area.left()) placed.moveLeft(owner.left());
    placed.setWidth(std::min(placed.width(), area.width()));
    placed.setHeight(std::min(placed.height(), area.height()));
    // The upper bound area.right()+1-width is the last left edge at which the whole shrunk window
    // stays inside.
    placed.moveLeft(std::clamp(placed.left(), area.left(), area.right() + 1 - placed.width()));
    placed.moveTop(std::clamp(placed.top(), area.top(), area.bottom() + 1 - placed.height()));
    return placed;
}

bool MentionsX(const QString& line) {
    // Holds the opening quote character while inside a string; text up to the matching quote is
    // skipped. An unclosed quote hides the rest of the line.
    QChar quote;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        if (c.toUpper() != QLatin1Char('X')) continue;
        // The x must stand alone. "sin(x)" and "2*X" match; "max", "x1", "2x" and "'x'" do not.
        const bool startsWord = i == 0 || !IsWordCharacter(line[i - 1]);
        const bool endsWord = i + 1 == line.size() || !IsWordCharacter(line[i + 1]);
        if (startsWord && endsWord) return true;
    }
    return false;
}

QStringList ExpressionsAt(const QTextCursor& cursor) {
    QStringList lines;
    QTextDocument* document = cursor.document();
    if (!document) return lines;
    // Without a selection, selectionStart is the cursor position, so only the cursor's line is
    // examined. With one, every line from the selection's first to its last block is checked.
    const QTextBlock first = document->findBlock(cursor.selectionStart());
    const QTextBlock last = cursor.hasSelection() ? document->findBlock(cursor.selectionEnd()) : first;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QString line = block.text().trimmed();
        if (MentionsX(line)) lines << line;
        // The loop stops after the last block. If the selection ends at the document's end, it
        // stops at the invalid block.
        if (block == last) break;
    }
    return lines;
}

QAction* AttachGraphWindow(QWidget* owner, QMenu* viewMenu, QPlainTextEdit* editor,
                           std::function<GraphContext()> makeContext,
                           std::function<InterfaceLanguage()> language,
                           std::function<QColor()> numberColour) {
    // The launcher is owned by the owner widget. The returned action is too.
    auto* launcher =
        new GraphLauncher(owner, std::move(makeContext), std::move(language), std::move(numberColour));
    auto* action = new QAction(launcher->text(GraphText::MenuGraph), owner);
    action->setObjectName(QStringLiteral("ViewGraph"));
    action->setShortcut(QKeySequence(Qt::Key_F6));
    viewMenu->addSeparator();
    viewMenu->addAction(action);
    // The menu text is reset just before the View menu shows, so a language change is reflected
    // without rebuilding the action.
    QObject::connect(viewMenu, &QMenu::aboutToShow, action,
                     [action, launcher] { action->setText(launcher->text(GraphText::MenuGraph)); });
    QObject::connect(action, &QAction::triggered, launcher,
                     [launcher, editor] { launcher->open(ExpressionsAt(editor->textCursor())); });

    // A custom policy replaces the editor's automatic menu, so the handler below builds the
    // standard menu itself.
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(editor, &QWidget::customContextMenuRequested, launcher,
                     [launcher, editor](const QPoint& at) {
                         QMenu* menu = editor->createStandardContextMenu(at);
                         // The editor's own entries (its quick fixes), when it has any.
                         QMetaObject::invokeMethod(editor, "AddContextEntries", Qt::DirectConnection,
                                                   Q_ARG(QMenu*, menu), Q_ARG(QPoint, at));
                         QTextCursor cursor = editor->textCursor();
                         const QTextCursor clicked = editor->cursorForPosition(at);
                         // A right-click inside the selection graphs the selected lines. A click
                         // elsewhere graphs only the clicked line, ignoring the older selection.
                         const bool insideSelection = cursor.hasSelection() &&
                                                      clicked.position() >= cursor.selectionStart() &&
                                                      clicked.position() <= cursor.selectionEnd();
                         const QStringList expressions = ExpressionsAt(insideSelection ? cursor : clicked);
                         if (!expressions.isEmpty()) {
                             menu->addSeparator();
                             // The expressions are captured by value when the menu is built.
                             // Choosing the entry graphs them even if the text has changed
                             // meanwhile.
                             menu->addAction(launcher->text(GraphText::MenuGraphLine), launcher,
                                             [launcher, expressions] { launcher->open(expressions); });
                         }
                         menu->exec(editor->viewport()->mapToGlobal(at));
                         // The menu from createStandardContextMenu belongs to the caller, so it is
                         // deleted once exec returns.
                         delete menu;
                     });
    return action;
}

} // namespace quillmox
