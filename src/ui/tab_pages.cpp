/*
 * Builds the tab control, its pages and the parameter rows from the layout tables. Each page gets
 * the frames that Frames assigns to its tab, and PlaceFrameRows lays out their rows through
 * ParameterRows. The OBC, propulsion and IV-curve pages then receive extra controls whose geometry
 * PlaceControl looks up by name. BuildOutsideRows puts the remaining parameter ranges in columns
 * on the client area, outside the tabs.
 */
#include "ui/tab_pages.h"

#include "ui/qt_text.h"
#include "ui/window_fonts.h"

namespace orvella::ui {

namespace {

const QColor FrameCaptionColor{0x80, 0x80, 0x80};

// Places the rows of frame in box, top to bottom, column by column.
void PlaceFrameRows(const FrameSpec& frame, FrameBox& box, ParameterRows& rows) {
    // Rows start at FirstRowTop in the first column set.
    int top = FirstRowTop;
    int column = 0;
    for (int cell : frame.Cells) {
        switch (cell) {
            case EmptyRow:
            case UptimeRow:  // the uptime box takes the row; its controls are placed by name
                top += RowPitch;
                break;
            case HalfEmptyRow:
                // Half a pitch of space.
                top += RowPitch / 2;
                break;
            case NextColumn:
                // Switches to the second column set and starts again from the top; a further
                // NextColumn stays in that column.
                column = 1;
                top = FirstRowTop;
                break;
            default:
                // Any other cell is a parameter index: with cells {a, EmptyRow, b}, a lands at
                // FirstRowTop and b at FirstRowTop + 2 * RowPitch.
                rows.CreateRow(cell, box, RowColumns[column], top);
                top += RowPitch;
        }
    }
}

// The frames of one tab, with their rows; returns the frame named wanted, if the tab has it.
FrameBox* BuildFrames(QWidget& page, int tab, ParameterRows& rows, std::string_view wanted = {}) {
    FrameBox* found = nullptr;
    for (const FrameSpec& frame : Frames) {
        if (frame.Tab != tab)
            continue;
        auto* box =
            new FrameBox(FromUtf8(frame.Caption), Fonts().FrameCaption, FrameCaptionColor, &page);
        box->setObjectName(FromUtf8(frame.Name));
        // The frame's place is in layout units, converted by ToPixels.
        box->setGeometry(ToPixels(frame.Place));
        PlaceFrameRows(frame, *box, rows);
        // If several frames of the tab share the wanted name, the last one is returned.
        if (frame.Name == wanted)
            found = box;
    }
    return found;
}

void BuildPowerPage(QWidget& page, ParameterRows& rows) {
    BuildFrames(page, PowerTab, rows);
}

void BuildSolarPanelPage(QWidget& page, ParameterRows& rows) {
    BuildFrames(page, SolarPanelTab, rows);
}

void BuildAdcsPage(QWidget& page, ParameterRows& rows) {
    BuildFrames(page, AdcsTab, rows);
}

void BuildMagnetometerPage(QWidget& page, ParameterRows& rows) {
    BuildFrames(page, MagnetometerTab, rows);
}

ObcPageControls BuildObcPage(QWidget& page, ParameterRows& rows) {
    // Label3 and Text3 are children of the Frame2 box, so their placed geometry is relative to
    // that frame.
    FrameBox* status = BuildFrames(page, ObcTab, rows, "Frame2");
    ObcPageControls controls;
    controls.Label3 = new QLabel(QStringLiteral("since boot"), status);
    PlaceControl(*controls.Label3, "Label3");
    controls.Text3 = new QLineEdit(status);
    // Text3 is for display only.
    controls.Text3->setReadOnly(true);
    controls.Text3->setFont(Fonts().Cell);
    PlaceControl(*controls.Text3, "Text3");
    return controls;
}

// The note right of a page's button, up to right, that tells which frame the page shows.
QLabel* SourceNote(QWidget& page, const char* name, const QPushButton& button, int right) {
    constexpr int Gap = 6;
    auto* note = new QLabel(&page);
    note->setObjectName(QString::fromLatin1(name));
    note->setFont(Fonts().Cell);
    const QRect beside = button.geometry();
    // The note starts Gap pixels right of the button, with its top and height, and reaches to
    // right: for a button ending at 100 and right 300, x is 106 and width 194.
    note->setGeometry(beside.right() + Gap, beside.top(), right - beside.right() - Gap,
                      beside.height());
    return note;
}

PropulsionPageControls BuildPropulsionPage(QWidget& page, ParameterRows& rows) {
    BuildFrames(page, PropulsionTab, rows);
    PropulsionPageControls controls;
    controls.List1 = new QListWidget(&page);
    controls.List1->setFont(Fonts().Fixed);
    PlaceControl(*controls.List1, "List1");
    controls.MSChart2 = new ChartAdapter(&page);
    PlaceControl(*controls.MSChart2, "MSChart2");
    // The button overlaps the list's lower edge, as drawn; it stays in front.
    controls.Command2 = new QPushButton(QStringLiteral("do"), &page);
    PlaceControl(*controls.Command2, "Command2");
    // The note stretches to the list's right edge.
    controls.Source =
        SourceNote(page, "PressureSource", *controls.Command2, controls.List1->geometry().right());
    return controls;
}

IvCurvePageControls BuildIvCurvePage(QWidget& page) {
    IvCurvePageControls controls;
    controls.List2 = new QListWidget(&page);
    controls.List2->setFont(Fonts().Fixed);
    PlaceControl(*controls.List2, "List2");
    controls.Command3 = new QPushButton(QStringLiteral("IV curve"), &page);
    PlaceControl(*controls.Command3, "Command3");
    controls.Source =
        SourceNote(page, "IvCurveSource", *controls.Command3, controls.List2->geometry().right());
    // Inner drawing sizes: Picture1 has a sunken border of 2 pixels, the label strips none.
    controls.Picture4 = new DrawingArea(33, 249, 0, &page);
    PlaceControl(*controls.Picture4, "Picture4");
    controls.Picture1 = new DrawingArea(453, 245, 2, &page);
    PlaceControl(*controls.Picture1, "Picture1");
    controls.Picture3 = new DrawingArea(457, 17, 0, &page);
    PlaceControl(*controls.Picture3, "Picture3");
    return controls;
}

}  // namespace

void PlaceControl(QWidget& widget, std::string_view name) {
    widget.setObjectName(FromUtf8(name));
    // Object name and geometry come from the same name, through PlaceOf and ToPixels.
    widget.setGeometry(ToPixels(PlaceOf(name)));
}

TabPages BuildTabPages(QWidget& client, ParameterRows& rows) {
    TabPages pages;
    pages.SSTab1 = new TabControl(&client);
    PlaceControl(*pages.SSTab1, "SSTab1");
    // Pages are added in TabCaptions order, so page[PowerTab] and the others match their tab
    // numbers.
    std::array<QWidget*, TabCaptions.size()> page{};
    for (std::size_t tab = 0; tab < TabCaptions.size(); ++tab) {
        page[tab] = pages.SSTab1->AddPage(FromUtf8(TabCaptions[tab]));
    }
    BuildPowerPage(*page[PowerTab], rows);
    BuildSolarPanelPage(*page[SolarPanelTab], rows);
    BuildAdcsPage(*page[AdcsTab], rows);
    BuildMagnetometerPage(*page[MagnetometerTab], rows);
    pages.Obc = BuildObcPage(*page[ObcTab], rows);
    pages.Propulsion = BuildPropulsionPage(*page[PropulsionTab], rows);
    pages.IvCurve = BuildIvCurvePage(*page[IvCurveTab]);
    // The Power page is shown first.
    pages.SSTab1->SetCurrentPage(PowerTab);
    return pages;
}

void BuildOutsideRows(QWidget& client, ParameterRows& rows) {
    int position = 0;
    for (const IndexRange& range : OutsideRows) {
        // position keeps counting across ranges, so the ranges fill the columns one after another:
        // with 10 rows per column, position 12 lands in the second column, third row.
        for (int index = range.First; index <= range.Last; ++index, ++position) {
            const int left =
                OutsideRowsLeft + (position / OutsideRowsPerColumn) * OutsideColumnPitch;
            const int top = FirstRowTop + (position % OutsideRowsPerColumn) * RowPitch;
            const RowColumnPlaces& common = RowColumns[0];
            // Shifts every column place of the first set by the same amount, so the option column
            // starts at left and the spacing stays the same.
            const int shift = left - common.OptionLeft;
            rows.CreateRow(
                index, client,
                {left, common.NameLeft + shift, common.CellLeft + shift, common.UnitLeft + shift},
                top);
        }
    }
}

}  // namespace orvella::ui
