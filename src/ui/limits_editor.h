#pragma once
// "Limits…": the 248 parameters with their limits in a table edited in place. Saving checks every
// row as the limits file is checked (numbers, limits in order, a persistence of 1 or more); bad
// cells are coloured and listed with their reasons and nothing is written. A good table is
// written to the limits file, never half-written, and the window applies it at once; only the
// cells whose values changed are written anew, the file's comments and rows stay as they were.

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/limits.h"

class QLabel;
class QTableWidget;

namespace orvella::ui {

// A problem of the edited table: its row (the parameter's index) and why.
struct LimitsEditProblem {
    int Index = 0;
    QString Reason;
};

class LimitsEditor : public QDialog {
    Q_OBJECT
public:
    enum Column {
        IndexColumn,
        NameColumn,
        UnitColumn,
        RedLowColumn,
        YellowLowColumn,
        YellowHighColumn,
        RedHighColumn,
        PersistenceColumn
    };

    // applied gets the saved table once the file is written.
    LimitsEditor(const app::LimitsTable& table, std::string path,
                 std::function<void(const app::LimitsTable&)> applied, QWidget* parent);

    // The edited table, or the problems that keep it from being saved.
    std::vector<LimitsEditProblem> ReadTable(app::LimitsTable& table) const;
    // Checks, writes and applies; returns false (and shows why) when it did not save.
    bool Save();

    QTableWidget& Table() const { return *m_table; }
    QString ProblemText() const;

private:
    void Fill(const app::LimitsTable& table);
    void ShowProblems(const std::vector<LimitsEditProblem>& problems);

    std::string m_path;
    std::function<void(const app::LimitsTable&)> m_applied;
    QTableWidget* m_table;
    QLabel* m_problems;
};

}  // namespace orvella::ui
