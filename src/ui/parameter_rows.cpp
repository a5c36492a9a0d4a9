/*
 * Creates and updates the four widgets of each parameter row: a selector button, a name label, a
 * read-only value cell and a unit label, all kept in arrays indexed by parameter. A cell's look
 * comes from per-row state (shown text, measured flag, limit state and description) together with
 * the shared stale flag and the selected index. Each setter stores its state, returns early when
 * nothing changed, and otherwise recomputes colour, font, text and tool tip through CellColor,
 * TextColor, ShowCell and ShowToolTip. CreateRow must have run for every index, which Complete
 * checks, before InitCatalogue, ClearValues or the setters, because they dereference the stored
 * pointers. Selector clicks go to the onSelect callback given at construction.
 */
#include "ui/parameter_rows.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "decode/frame_layouts.h"
#include "model/parameter_catalogue.h"
#include "ui/qt_text.h"
#include "ui/run_limits.h"
#include "ui/window_fonts.h"

namespace orvella::ui {

namespace {

// For example, ("Text1", 5) gives "Text1(5)".
QString ControlName(const char* array, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

// A linear search in which the first matching entry wins; nullptr means the row uses the column
// defaults.
const RowException* ExceptionFor(int index) {
    for (const RowException& exception : RowExceptions) {
        if (exception.Parameter == index)
            return &exception;
    }
    return nullptr;
}

// Sets text on label. A text too wide for the label's box (a few units such as "mA·m2") may take
// the free room up to its frame's border, and gets a smaller font if that is not enough.
void SetFittingText(QLabel& label, const QString& text) {
    constexpr int SmallestPixelSize = 7;
    constexpr int FrameBorder = 3;
    label.setText(text);
    QFont font = label.font();
    // Trailing blanks belong to the text but need no room.
    const QString visible = WithoutTrailingBlanks(text);
    const int needed = QFontMetrics(font).horizontalAdvance(visible);
    // A text that fits keeps the label's own width and font.
    if (needed <= label.width())
        return;
    // The room runs from the label's left edge to three pixels short of the parent's right edge.
    // The label is widened only when that room is larger than its current width, and never beyond
    // what the text needs.
    const int room = label.parentWidget()->width() - FrameBorder - label.x();
    if (room > label.width())
        label.resize(std::min(needed, room), label.height());
    // The font then shrinks one pixel at a time but stops at 7 px, so a very long text may still
    // overflow.
    while (QFontMetrics(font).horizontalAdvance(visible) > label.width() &&
           font.pixelSize() > SmallestPixelSize) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    label.setFont(font);
}

// The cell font, or the largest smaller size in which text fits into room pixels (a frame counter
// of ten digits); the smallest size when none does.
QFont FittingCellFont(const QString& text, int room) {
    constexpr int SmallestPixelSize = 6;
    QFont font = Fonts().Cell;
    // For example, a ten-digit counter in a narrow cell loses one pixel per pass until it fits or
    // reaches 6 px.
    while (QFontMetrics(font).horizontalAdvance(text) > room &&
           font.pixelSize() > SmallestPixelSize) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}

}  // namespace

SelectorButton::SelectorButton(QWidget* parent) : QRadioButton(QStringLiteral("Option1"), parent) {
    // The program keeps exactly one selector on across all frames and pages.
    setAutoExclusive(false);
    // The button takes focus by Tab only; a mouse click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

// Draws only the radio indicator, centred in the button's rectangle. The text is cleared, so the
// "Option1" caption never shows.
void SelectorButton::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.rect = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
    option.rect.moveCenter(rect().center());
    painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, option);
}

ParameterRows::ParameterRows(std::function<void(int)> onSelect) : m_onSelect(std::move(onSelect)) {
    // Every row starts as measured, so the first SetValueMeasured(false) counts as a change and
    // greys the cell.
    m_measured.fill(true);
}

void ParameterRows::CreateRow(int index, QWidget& parent, const RowColumnPlaces& columns, int top) {
    const RowException* exception = ExceptionFor(index);
    // A zero in an exception field means the row uses the default for that field.
    const int nameWidth = exception && exception->NameWidth ? exception->NameWidth : NameWidth;
    const int cellLeft = exception && exception->CellLeft ? exception->CellLeft : columns.CellLeft;
    const int cellWidth = exception && exception->CellWidth ? exception->CellWidth : CellWidth;

    auto* selector = new SelectorButton(&parent);
    selector->setObjectName(ControlName("Option1", index));
    selector->setGeometry(ToPixels({columns.OptionLeft, top, OptionSize, OptionSize}));
    // The click passes only the row index. Which buttons stay checked is then set by MarkSelected,
    // not by Qt's exclusivity.
    QObject::connect(selector, &QRadioButton::clicked, selector,
                     [this, index] { m_onSelect(index); });

    auto* name = new QLabel(&parent);
    name->setObjectName(ControlName("Label1", index));
    name->setGeometry(ToPixels({columns.NameLeft, top, nameWidth, NameHeight}));

    auto* cell = new QLineEdit(&parent);
    cell->setObjectName(ControlName("Text1", index));
    cell->setGeometry(ToPixels({cellLeft, top, cellWidth, CellHeight}));
    cell->setReadOnly(true);
    cell->setFont(Fonts().Cell);
    SetCellColor(*cell, InitialCellColor);

    auto* unit = new QLabel(&parent);
    unit->setObjectName(ControlName("Label2", index));
    unit->setGeometry(ToPixels({columns.UnitLeft, top, UnitWidth, UnitHeight}));

    m_selectors[index] = selector;
    m_names[index] = name;
    m_cells[index] = cell;
    m_units[index] = unit;
}

// True only after CreateRow has filled all four widgets of every index.
bool ParameterRows::Complete() const {
    for (int index = 0; index < model::ParameterCount; ++index) {
        if (!m_selectors[index] || !m_names[index] || !m_cells[index] || !m_units[index])
            return false;
    }
    return true;
}

void ParameterRows::InitCatalogue() {
    for (int index = 0; index < model::ParameterCount; ++index) {
        // The names are fitted in their own loop before the units; each label is fitted against
        // its own parent's width.
        SetFittingText(*m_names[index], FromUtf8(model::ParameterCatalogue[index].Name));
    }
    for (int index = 0; index < model::ParameterCount; ++index) {
        SetFittingText(*m_units[index], FromUtf8(model::ParameterCatalogue[index].Unit));
    }
}

void ParameterRows::ClearValues() {
    for (int index = 0; index < model::ParameterCount; ++index) {
        // The empty text, measured state, Green and empty description together make a cell look as
        // it did when first created.
        SetValueText(index, {});
        SetValueMeasured(index, true);
        SetValueLimit(index, app::LimitState::Green, {});
    }
}

void ParameterRows::SetValueMeasured(int index, bool measured) {
    // The early return keeps repeated calls for every frame from rebuilding palettes and tool
    // tips.
    if (m_measured[index] == measured)
        return;
    m_measured[index] = measured;
    QLineEdit& cell = *m_cells[index];
    QPalette palette = cell.palette();
    palette.setColor(QPalette::Text, TextColor(index));
    cell.setPalette(palette);
    // The grey says it to the eye; a screen reader and the tool tip say it in words.
    cell.setAccessibleDescription(measured ? QString() : NotMeasuredText(index));
    ShowToolTip(index);
}

QString ParameterRows::NotMeasuredText(int index) {
    // A value one layout lacks is carried by the other, so the frame shown is of the type that
    // lacks it.
    const int carrying = decode::LayoutCarries(0, index) ? 0 : 1;
    return QStringLiteral("not measured in frames of type %1 (frames of type %2 measure it)")
        .arg(1 - carrying)
        .arg(carrying);
}

QColor ParameterRows::TextColor(int index) const {
    // The unmeasured grey takes precedence over the stale colour.
    if (!m_measured[index])
        return UnmeasuredTextColor;
    return m_stale ? StaleTextColor : MeasuredTextColor;
}

void ParameterRows::SetStale(bool stale) {
    if (m_stale == stale)
        return;
    m_stale = stale;
    // Stale affects every cell, and ShowCell also refreshes each tool tip so the stale line
    // appears or goes away.
    for (int index = 0; index < model::ParameterCount; ++index) {
        QLineEdit& cell = *m_cells[index];
        QPalette palette = cell.palette();
        palette.setColor(QPalette::Text, TextColor(index));
        cell.setPalette(palette);
        ShowCell(index);
    }
}

void ParameterRows::SetValueText(int index, const std::string& utf8Text) {
    if (m_shownTexts[index] == utf8Text)
        return;
    m_shownTexts[index] = utf8Text;
    ShowCell(index);
}

QString ParameterRows::ValueText(int index) const {
    return FromUtf8(m_shownTexts[index]);
}

void ParameterRows::SetValueLimit(int index, app::LimitState state, const QString& description) {
    // Both the state and the description are compared, so a new description alone also updates the
    // tool tip.
    if (m_limitStates[index] == state && m_limitTexts[index] == description)
        return;
    m_limitStates[index] = state;
    m_limitTexts[index] = description;
    SetCellColor(*m_cells[index], CellColor(index));
    ShowCell(index);
}

void ParameterRows::ShowCell(int index) {
    QLineEdit& cell = *m_cells[index];
    const QString value = FromUtf8(m_shownTexts[index]);
    const QString mark = LimitMark(m_limitStates[index]);
    // The limit mark is appended only when both the value and the mark are non-empty, so an empty
    // cell never shows a lone mark.
    const QString text =
        mark.isEmpty() || value.isEmpty() ? value : value + QLatin1Char(' ') + mark;
    // The font is chosen for the full text, mark included. A font smaller than the usual cell font
    // adds the whole value to the tool tip (see ShowToolTip).
    const QFont font = FittingCellFont(text, TextRoom(cell));
    if (cell.font() != font)
        cell.setFont(font);
    if (cell.text() != text) {
        cell.setText(text);
        // The cursor at the start keeps the leading digits in view should the text still not
        // fit.
        cell.setCursorPosition(0);
    }
    ShowToolTip(index);
}

void ParameterRows::ShowToolTip(int index) {
    QLineEdit& cell = *m_cells[index];
    const QString value = FromUtf8(m_shownTexts[index]);
    QStringList tip;
    // A shrunken font may still cut the text off, so the full value goes into the tip.
    if (cell.font().pixelSize() < Fonts().Cell.pixelSize())
        tip << value;
    if (!m_limitTexts[index].isEmpty() && !value.isEmpty())
        tip << m_limitTexts[index];
    if (!m_measured[index])
        tip << NotMeasuredText(index);
    if (m_stale && !value.isEmpty())
        tip << QStringLiteral("stale: no frame has arrived for a while");
    const QString joined = tip.join(QLatin1Char('\n'));
    if (cell.toolTip() != joined)
        cell.setToolTip(joined);
}

// For example, a box 60 px wide with a frame width of 2 leaves 60 - 4 - 4 = 52 px for text.
int TextRoom(const QLineEdit& box) {
    constexpr int InnerMargins = 4;  // the line edit's own margins left and right of the text
    return box.width() - 2 * box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box) -
           InnerMargins;
}

void ParameterRows::MarkSelected(int index) {
    const std::optional<int> before = m_selected;
    m_selected = index;
    // The first selection recolours every cell, because CellColor switches all of them from
    // InitialCellColor to the plain or selected colour. Later selections recolour only the
    // previous cell and the new one.
    if (!before) {
        for (int other = 0; other < model::ParameterCount; ++other)
            SetCellColor(*m_cells[other], CellColor(other));
    } else if (*before != index) {
        SetCellColor(*m_cells[*before], CellColor(*before));
    }
    // With auto-exclusivity off, every other selector is switched off here by hand.
    for (int other = 0; other < model::ParameterCount; ++other) {
        if (other != index)
            m_selectors[other]->setChecked(false);
    }
    SetCellColor(*m_cells[index], CellColor(index));
    m_selectors[index]->setChecked(true);
}

QColor ParameterRows::CellColor(int index) const {
    // A greyed value belongs to another layout: it keeps the plain look.
    if (m_measured[index] && m_limitStates[index] != app::LimitState::Green)
        return LimitColor(m_limitStates[index]);
    if (!m_selected)
        return InitialCellColor;
    return *m_selected == index ? SelectedCellColor : PlainCellColor;
}

void ParameterRows::SetCellColor(QLineEdit& cell, const QColor& color) {
    QPalette palette = cell.palette();
    // Leaves the palette alone when the base colour is already the requested one.
    if (palette.color(QPalette::Base) == color)
        return;
    palette.setColor(QPalette::Base, color);
    cell.setPalette(palette);
}

}  // namespace orvella::ui
