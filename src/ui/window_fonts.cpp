/*
 * Builds the window's six fonts on the first call to Fonts() and returns that same set on every
 * later call. Each font gets a list of fallback families, a size in pixels rather than points,
 * optional bold and a preference for antialiasing.
 */
#include "ui/window_fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace orvella::ui {

namespace {

QFont MakeFont(const QStringList& families, int pixelSize, bool bold = false) {
    QFont font;
    // setFamilies tries the names in order, so the first family installed on the desktop is used.
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

WindowFonts MakeFonts() {
    const QStringList sans{QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans"),
                           QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Sans Serif")};
    const QStringList mono{QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                           QStringLiteral("Monospace")};
    WindowFonts fonts;
    fonts.Dialog = MakeFont(sans, 11);
    fonts.Cell = MakeFont(sans, 10);
    fonts.FrameCaption = MakeFont(sans, 11, true);
    fonts.HistoryCaption = MakeFont(sans, 13, true);
    fonts.Fixed = MakeFont(mono, 11);
    fonts.AboutTitle = MakeFont(sans, 18);
    return fonts;
}

}  // namespace

const WindowFonts& Fonts() {
    static const WindowFonts fonts = MakeFonts();
    return fonts;
}

}  // namespace orvella::ui
