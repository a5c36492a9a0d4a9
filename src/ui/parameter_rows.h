#pragma once
// The 248 parameter rows of the main window, each a selector button Option1(i), a name label
// Label1(i), a value cell Text1(i) and a unit label Label2(i). The rows live in the frames of the
// tab pages (or outside the visible area); this class creates them and is the one place that
// writes their texts and colours.

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "app/limits.h"
#include "model/telemetry_frame.h"
#include "ui/window_layout.h"

namespace orvella::ui {

// A selector button. It carries the caption "Option1" like every selector, but the row is too
// narrow to show it, so only the round indicator is drawn.
class SelectorButton : public QRadioButton {
    Q_OBJECT
public:
    explicit SelectorButton(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Pixels of text that fit into a text box, inside its frame and margins.
int TextRoom(const QLineEdit& box);

class ParameterRows {
public:
    inline static const QColor InitialCellColor{0xF0, 0xF0, 0xF0};
    inline static const QColor PlainCellColor{0xFF, 0xFF, 0xFF};
    // Pale blue, as a selection is drawn: a pale yellow would read as a value beyond a limit.
    inline static const QColor SelectedCellColor{0xD4, 0xE6, 0xFF};
    inline static const QColor MeasuredTextColor{0x00, 0x00, 0x00};
    inline static const QColor UnmeasuredTextColor{0xA8, 0xA8, 0xA8};
    inline static const QColor StaleTextColor{0x9A, 0x60, 0x00};

    // onSelect runs with the row's index when the user clicks a selector button.
    explicit ParameterRows(std::function<void(int)> onSelect);

    // Creates the four controls of row index on parent; optionLeft and top in twips.
    void CreateRow(int index, QWidget& parent, const RowColumnPlaces& columns, int top);

    bool Complete() const;

    // Writes the catalogue's names into Label1 and its units into Label2.
    void InitCatalogue();
    // Empties every value cell.
    void ClearValues();
    // Sets the cell's text when it differs from what it shows. A text wider than the cell gets a
    // smaller font, its leading digits always in view, and the whole text as the tool tip.
    void SetValueText(int index, const std::string& utf8Text);
    // A value the shown frame did not measure keeps its text but is greyed, and its tool tip and
    // accessible description say "not measured in frames of type N (frames of type M measure it)".
    void SetValueMeasured(int index, bool measured);
    // "not measured in frames of type N (frames of type M measure it)": N the type of the frame
    // shown, whose layout lacks index, M the type whose layout carries it.
    static QString NotMeasuredText(int index);
    bool ValueMeasured(int index) const { return m_measured[index]; }
    // The value as written, without the mark of a limit.
    QString ValueText(int index) const;
    // A value beyond a limit: the cell takes the state's colour and the mark of its side, and
    // its tool tip names the limit (description). Green shows the value as it is.
    void SetValueLimit(int index, app::LimitState state, const QString& description);
    app::LimitState ValueLimit(int index) const { return m_limitStates[index]; }

    // Values of a live session that stopped receiving: their text is drawn in a stale colour and
    // their tool tips say so, until the next frame.
    void SetStale(bool stale);
    bool Stale() const { return m_stale; }

    // The selected cell light yellow, all others white; only the selected button on.
    void MarkSelected(int index);

    QString Name(int index) const { return m_names[index]->text(); }
    QString Unit(int index) const { return m_units[index]->text(); }
    QRadioButton& Selector(int index) const { return *m_selectors[index]; }
    QLineEdit& Cell(int index) const { return *m_cells[index]; }

private:
    static void SetCellColor(QLineEdit& cell, const QColor& color);
    // The colour cell index has: its limit's, else selected or plain.
    QColor CellColor(int index) const;
    QColor TextColor(int index) const;
    // Writes the value and its limit mark into the cell, with a font in which they fit.
    void ShowCell(int index);
    // The cell's tool tip: the whole value when it is shrunk, its limit, why it is grey or stale.
    void ShowToolTip(int index);

    std::function<void(int)> m_onSelect;
    std::array<SelectorButton*, model::ParameterCount> m_selectors{};
    std::array<QLabel*, model::ParameterCount> m_names{};
    std::array<QLineEdit*, model::ParameterCount> m_cells{};
    std::array<QLabel*, model::ParameterCount> m_units{};
    // What each cell shows, as UTF-8, so that showing a frame touches only cells that change.
    std::array<std::string, model::ParameterCount> m_shownTexts;
    std::array<bool, model::ParameterCount> m_measured;
    std::array<app::LimitState, model::ParameterCount> m_limitStates{};
    std::array<QString, model::ParameterCount> m_limitTexts;
    std::optional<int> m_selected;
    bool m_stale = false;
};

}  // namespace orvella::ui
