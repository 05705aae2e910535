// The variables panel: its list, the filter and the double click.
#include "gui/main_window/variables_panel.h"

#include "gui/app/utf8_text.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <new>

namespace quillmox {

namespace {

QString FromCp1251(const std::string& text) {
    return QString::fromStdString(Cp1251ToUtf8(text));
}

TextId KindTextId(const Value& value) {
    if (value.isNumeric()) return TextId::KindNumber;
    if (value.isText()) return TextId::KindText;
    if (value.isDate()) return TextId::KindDate;
    if (value.isLogical()) return TextId::KindLogical;
    return TextId::KindEmpty;
}

} // namespace

VariablesPanel::VariablesPanel(QWidget* parent) : QDockWidget(parent) {
    setObjectName(QStringLiteral("VariablesPanel"));
    auto* body = new QWidget(this);
    filter_ = new QLineEdit(body);
    filter_->setObjectName(QStringLiteral("VariablesFilter"));
    filter_->setClearButtonEnabled(true);
    list_ = new QTreeWidget(body);
    list_->setObjectName(QStringLiteral("VariablesList"));
    list_->setColumnCount(3);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->header()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(filter_);
    layout->addWidget(list_);
    setWidget(body);
    connect(filter_, &QLineEdit::textChanged, this, &VariablesPanel::applyFilter);
    // Together with the visibility test in fill, a hidden panel builds its list only once it is
    // shown.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible && !filled_) fill();
    });
    connect(list_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { emit NameChosen(item->text(0)); });
    // This sets texts_ before any fill can read it, since fill reaches through that pointer for
    // the kind column.
    setTexts(InterfaceTextsFor(InterfaceLanguage::Russian));
}

void VariablesPanel::setTexts(const InterfaceTexts& texts) {
    // Only a pointer is kept, so the texts object must outlive the panel or be replaced by another
    // setTexts call.
    texts_ = &texts;
    setWindowTitle(FromUtf8(texts[TextId::VariablesCaption]));
    filter_->setPlaceholderText(FromUtf8(texts[TextId::VariablesFilter]));
    list_->setHeaderLabels({FromUtf8(texts[TextId::VariablesNameColumn]),
                            FromUtf8(texts[TextId::VariablesKindColumn]),
                            FromUtf8(texts[TextId::VariablesValueColumn])});
    // The list is filled again so the kind column takes the new language.
    fill();
}

void VariablesPanel::setVariables(std::vector<std::pair<std::string, Value>> variables, int resultBase,
                                  int decimals, char thousandsSeparator) {
    // The vector is taken by value and moved in, so a caller that moves its vector avoids a copy.
    variables_ = std::move(variables);
    showAgain(resultBase, decimals, thousandsSeparator);
}

void VariablesPanel::showAgain(int resultBase, int decimals, char thousandsSeparator) {
    base_ = resultBase;
    decimals_ = decimals;
    separator_ = thousandsSeparator;
    fill();
}

void VariablesPanel::fill() {
    // A hidden panel fills its list when it is shown.
    filled_ = isVisible();
    if (!filled_) return;
    // Updates stay off while the list is cleared, refilled and filtered, so hidden rows never show
    // for a moment.
    list_->setUpdatesEnabled(false);
    list_->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(variables_.size()));
    for (const auto& [name, value] : variables_) {
        QString shown;
        try {
            // A value whose text cannot be allocated shows an empty value cell instead of stopping
            // the whole fill.
            shown = FromCp1251(FormatResult(value, base_, decimals_, separator_));
        } catch (const std::bad_alloc&) {
            shown.clear(); // too large to show
        }
        items << new QTreeWidgetItem(
            QStringList{FromCp1251(name), FromUtf8((*texts_)[KindTextId(value)]), shown});
    }
    list_->addTopLevelItems(items); // the variables come sorted by name
    // New items are visible, so the current filter is applied again.
    applyFilter();
    list_->setUpdatesEnabled(true);
}

void VariablesPanel::applyFilter() {
    const QString wanted = filter_->text().trimmed();
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list_->topLevelItem(i);
        // The name and value columns are matched without regard to case, the kind column is not;
        // an empty or blank filter shows every row.
        const bool match = wanted.isEmpty() || item->text(0).contains(wanted, Qt::CaseInsensitive) ||
                           item->text(2).contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!match);
    }
}

// Only visible rows are counted, so the count agrees with the indexes row accepts.
int VariablesPanel::rowCount() const {
    int count = 0;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (!list_->topLevelItem(i)->isHidden()) ++count;
    return count;
}

QStringList VariablesPanel::row(int i) const {
    for (int n = 0; n < list_->topLevelItemCount(); ++n) {
        QTreeWidgetItem* item = list_->topLevelItem(n);
        if (item->isHidden()) continue;
        // i counts down over visible rows only: with A hidden and B and C shown, row 1 is C. A
        // negative index or one past the visible rows gives an empty list.
        if (i-- == 0) return {item->text(0), item->text(1), item->text(2)};
    }
    return {};
}

} // namespace quillmox
