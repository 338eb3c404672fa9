// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QStringView>

class QPalette;

/// The kit's colour vocabulary: tokens taken from the desktop palette, five greys chosen by the interface
/// style, component records, hex text both ways, derived colours and contrast. Everything here is pure and
/// safe from any thread, except the palette tokens, which read the application palette on the main thread.
namespace Toolcrate::Color
{

struct RGB
{
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
    friend bool operator==(const RGB&, const RGB&) = default;
};

struct HSB
{
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
    double alpha = 0;
    friend bool operator==(const HSB&, const HSB&) = default;
    QColor toColor() const;
};

struct HSL
{
    double hue = 0;
    double saturation = 0;
    double lightness = 0;
    double alpha = 0;
    friend bool operator==(const HSL&, const HSL&) = default;
};

size_t qHash(const RGB& value, size_t seed = 0);
size_t qHash(const HSB& value, size_t seed = 0);
size_t qHash(const HSL& value, size_t seed = 0);

// Conversions. An invalid colour has no sRGB form and reads as all zeros.
RGB toRGB(const QColor& color);
HSB toHSB(const QColor& color);
HSL toHSL(const QColor& color);
/// Hue, saturation and brightness in percent.
QColor fromHSB(double h, double s, double b);
/// The colour of an HSL record, without clamping: components may fall outside 0 to 1.
RGB rgbFromHSL(const HSL& hsl);
/// The six upper-case hex digits of the red, green and blue; colours that differ only in alpha share it.
QString id(const QColor& color);

// Hex text.
/// Three, six or eight characters (AARRGGBB) after trimming non-alphanumerics from both ends; any other
/// length gives an almost transparent, almost black colour, so a bad text never fails.
QColor fromHex(QStringView hex);
/// Upper-case digits without "#"; with alpha the order is RRGGBBAA.
QString toHex(const QColor& color, bool usesAlpha = false);
/// The same formatting over a record; each channel is clamped to 0 to 255, so the text always has six or
/// eight digits.
QString toHex(const RGB& rgb, bool usesAlpha = false);

// Derived colours; none clamps its result.
QColor saturate(const QColor& color, double amount);
QColor brighten(const QColor& color, double amount);
QColor lighten(const QColor& color, double amount);
QColor darken(const QColor& color, double amount);
QColor inverted(const QColor& color);
QColor adding(const QColor& color, const QColor& overlay);
QLinearGradient styleGradient(const QColor& color, QPointF startPoint, QPointF endPoint);

// Contrast (WCAG 2.0).
double luminance(const QColor& color);
double contrastRatio(const QColor& color, const QColor& other);

// Style-dependent colours.
/// "Dark" when the application palette is dark, empty otherwise; read at the moment of the call.
QString interfaceStyle();
/// The dark colour when `style` is exactly "Dark", the light one otherwise.
QColor dynamic(QStringView dark, QStringView light, QStringView style);
QColor dynamic(QStringView dark, QStringView light);

/// A pair of colours resolved against the palette a widget is drawn with, so it follows appearance changes.
struct Dynamic
{
    QColor light;
    QColor dark;
    static Dynamic fromHex(QStringView lightHex, QStringView darkHex);
    QColor resolved(const QPalette& palette) const;
};
/// Whether a palette is dark: its window colour's lightness is below one half.
bool isDark(const QPalette& palette);
/// The palette of the dark appearance the user can choose over the desktop's.
QPalette darkPalette();

// Tokens taken from the current application palette each time they are read.
QColor separator();
QColor placeholderText();
QColor label();
QColor secondaryLabel();
/// The secondary shade of a palette's own text colour, for a widget whose palette is not the application's.
QColor secondaryLabel(const QPalette& palette);
/// `palette` with its field hints darkened or lightened, where they fall short, until small text reads on the
/// fields and the window at 4.5:1.
QPalette withLegibleHints(QPalette palette);
QColor tertiaryLabel();
QColor quaternaryLabel();
QColor systemBackground();
QColor secondarySystemBackground();
QColor tertiarySystemBackground();
QColor link();
QColor accent();

// Fixed tokens.
QColor systemGray();
QColor systemBlue();
QColor systemPurple();
QColor systemGreen();
QColor systemYellow();
QColor systemOrange();
QColor systemPink();
QColor systemRed();
QColor systemTeal();
QColor systemCyan();
QColor systemIndigo();
QColor systemGroupedBackground();

// Greys chosen once, by the interface style at their first use.
QColor systemGray2();
QColor systemGray3();
QColor systemGray4();
QColor systemGray5();
QColor systemGray6();

/// Swatches of the accent picker, lower case without "#".
const QStringList& pickAccents();
/// Flat colours, upper case with "#".
const QStringList& pickFlats();

} // namespace Toolcrate::Color
