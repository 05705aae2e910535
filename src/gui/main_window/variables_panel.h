// VariablesPanel: a dockable list of the variables a run left (name, kind, value as the results
// view shows it), sorted by name and filtered by a typed text; a double click hands the name on.
#pragma once

#include "quillmox/core.h"
#include "settings/interface_texts.h"

#include <QDockWidget>

#include <string>
#include <utility>
#include <vector>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace quillmox {

class VariablesPanel : public QDockWidget {
    Q_OBJECT
public:
    explicit VariablesPanel(QWidget* parent = nullptr);

    // The variables (upper-case cp1251 name, value), shown in a base and a number of decimals.
    void setVariables(std::vector<std::pair<std::string, Value>> variables, int resultBase, int decimals,
                      char thousandsSeparator);
    // Shows the kept values again in another base or number of decimals.
    void showAgain(int resultBase, int decimals, char thousandsSeparator);
    void setTexts(const InterfaceTexts& texts);

    QLineEdit* filter() const { return filter_; }
    QTreeWidget* list() const { return list_; }
    // The rows shown now: name, kind and value of each.
    QStringList row(int i) const;
    int rowCount() const;

signals:
    // A name was double-clicked.
    void NameChosen(const QString& name);

private:
    void fill();
    void applyFilter();

    QLineEdit* filter_;
    QTreeWidget* list_;
    std::vector<std::pair<std::string, Value>> variables_;
    const InterfaceTexts* texts_ = nullptr;
    int base_ = 10;
    int decimals_ = 2;
    char separator_ = ',';
    bool filled_ = false; // the list shows variables_
};

} // namespace quillmox
