/*
 * Builds the modeless "Info" window from fixed Twips places turned into pixels by ToPixels: a
 * title, a framed version line, a picture and a column of attribution labels, with the link labels
 * underlined and drawn in LinkColor. The constructor sets the window flags, a white filled
 * background and a fixed size. ShowSingle keeps one box alive through a QPointer, which
 * WA_DeleteOnClose clears when the window closes, so the next call builds a fresh box centred on
 * the primary screen.
 */
#include "ui/about_box.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "ui/frame_box.h"
#include "ui/satellite_picture.h"
#include "ui/window_fonts.h"
#include "ui/window_layout.h"

namespace orvella::ui {

namespace {

// The box's fixed size is this rectangle's pixel size, so every label's place has to fit inside
// it.
constexpr Twips ClientPlace{0, 0, 6690, 3090};
const QColor LinkColor{0x00, 0x00, 0xFF};  // &H00FF0000

// Link only changes how a label looks, with an underline and LinkColor; the label is not made
// clickable.
struct LabelSpec {
    const char* Name;
    const char* Text;
    Twips Place;
    bool Bold;
    bool Link;
};

// The attribution block, left column.
constexpr std::array<LabelSpec, 6> Attribution{{
    {"Label3", "Developed for the Orvella ground segment", {120, 600, 3255, 255}, false, false},
    {"Label4", "2021", {120, 960, 735, 255}, true, false},
    {"Label5", "Homepage:", {120, 2160, 855, 255}, false, false},
    {"Label6", "e-mail:", {120, 2400, 615, 255}, false, false},
    {"Label7", "www.example.org", {1080, 2160, 1815, 255}, false, true},
    {"Label8", "ground@example.org", {1080, 2400, 1815, 255}, false, true},
}};

QLabel* AddLabel(QWidget& parent, const char* name, const QString& text, Twips place) {
    auto* label = new QLabel(text, &parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(ToPixels(place));
    return label;
}

void AddAttribution(QWidget& box) {
    for (const LabelSpec& spec : Attribution) {
        QLabel* label = AddLabel(box, spec.Name, QString::fromUtf8(spec.Text), spec.Place);
        // A copy of the shared dialog font, so the bold and underline set here stay on this one
        // label.
        QFont font = Fonts().Dialog;
        font.setBold(spec.Bold);
        font.setUnderline(spec.Link);
        label->setFont(font);
        if (spec.Link) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, LinkColor);
            label->setPalette(palette);
        }
    }
}

}  // namespace

AboutBox::AboutBox() : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Info"));
    setWindowTitle(QStringLiteral("Info"));
    // Replaces the flags given to the base constructor, so only a title and a close button are
    // asked for.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(ProgramIcon());
    setFont(Fonts().Dialog);
    setFixedSize(ToPixels(ClientPlace).size());
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    QLabel* title = AddLabel(*this, "Label1", QStringLiteral("Orvella Telemetry Decoder"),
                             {120, 120, 4095, 375});
    title->setFont(Fonts().AboutTitle);
    auto* versionFrame = new FrameBox(QString(), Fonts().Dialog, Qt::black, this);
    versionFrame->setObjectName(QStringLiteral("Frame1"));
    versionFrame->setGeometry(ToPixels({120, 1320, 3375, 615}));
    // Its place is relative to the frame, its parent, not to the box.
    QLabel* version = AddLabel(*versionFrame, "Label2", VersionText, {120, 240, 3135, 255});
    version->setAlignment(Qt::AlignCenter);
    QLabel* image = AddLabel(*this, "Image1", QString(), {3600, 120, 3000, 3000});
    image->setPixmap(SatellitePicture(200));
    AddAttribution(*this);
}

void AboutBox::ShowSingle(QPointer<AboutBox>& box) {
    if (!box) {
        box = new AboutBox();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect place = box->frameGeometry();
            place.moveCenter(screen->availableGeometry().center());
            box->move(place.topLeft());
        }
    }
    box->show();
    box->raise();
    box->activateWindow();
}

}  // namespace orvella::ui
