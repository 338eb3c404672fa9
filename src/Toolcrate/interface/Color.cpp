// SPDX-License-Identifier: GPL-3.0-or-later
#include "Color.h"

#include <QGuiApplication>
#include <QHashFunctions>
#include <QPalette>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace Toolcrate::Color
{

namespace
{

// Zero and negative zero must hash alike, as they compare equal.
size_t hashFour(double a, double b, double c, double d, size_t seed)
{
    return qHashMulti(seed, a == 0 ? 0.0 : a, b == 0 ? 0.0 : b, c == 0 ? 0.0 : c, d == 0 ? 0.0 : d);
}

QColor fromComponents(double red, double green, double blue, double alpha)
{
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                            static_cast<float>(alpha));
}

QColor fromRecord(const RGB& rgb)
{
    return fromComponents(rgb.red, rgb.green, rgb.blue, rgb.alpha);
}

// Only the ends are trimmed: "#1ABC9C" becomes "1ABC9C", while a symbol in the middle stays and
// counts towards the length that fromHex() switches on. Text with no letter or digit gives an
// empty view.
QStringView trimmedToAlphanumerics(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && !text.at(begin).isLetterOrNumber())
        ++begin;
    while (end > begin && !text.at(end - 1).isLetterOrNumber())
        --end;
    return text.sliced(begin, end - begin);
}

// Reads as many hex digits as stand at the start (after an optional 0x), saturating on overflow; 0 when none.
std::uint64_t scanHex(QStringView text)
{
    // The prefix is skipped only if something follows it; a bare "0x" is read as the digit 0 and
    // stops at the x, giving 0 as well.
    if (text.size() > 2 && text.at(0) == u'0' && (text.at(1) == u'x' || text.at(1) == u'X'))
        text = text.sliced(2);
    std::uint64_t value = 0;
    for (const QChar character : text) {
        const char16_t c = character.unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            break;
        // The test comes before the shift: a value above this limit has bits in its top four
        // places, which the shift would drop.
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4))
            return std::numeric_limits<std::uint64_t>::max();
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return value;
}

// Clamped, so a colour outside 0 to 1 (a lightened white, an extended-range colour) still writes two digits
// per channel and reads back as the nearest colour.
long channelByte(double channel)
{
    return std::clamp(std::lround(static_cast<float>(channel) * 255.0f), 0L, 255L);
}

// Gives one RGB channel from its position t on the hue circle, where p is the channel's low level
// and q its high one. The level climbs from p to q over the first sixth, holds q until one half,
// falls back by two thirds and then rests at p. A single fold into 0 to 1 is enough because
// callers move a hue of 0 to 1 by at most a third.
double hueToChannel(double p, double q, double t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (6 * t < 1)
        return p + (q - p) * 6 * t;
    if (2 * t < 1)
        return q;
    if (3 * t < 2)
        return p + (q - p) * (2.0 / 3.0 - t) * 6;
    return p;
}

// Hue, saturation and alpha carry over unchanged. The lightness is not clamped, so callers decide
// how far it may go.
QColor withLightness(const QColor& color, double lightness)
{
    HSL hsl = toHSL(color);
    hsl.lightness = lightness;
    return fromRecord(rgbFromHSL(hsl));
}

// Undoes the sRGB transfer curve, as relative luminance is defined on linear light. Small values
// take the straight segment, and so would a negative one, which keeps the power function away from
// a negative base.
double linearChannel(double c)
{
    return c < 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The palette is read on each call, so the result follows the application's current theme. The
// opacity multiplies the role's own alpha instead of replacing it: 0.15 on a half-transparent role
// gives 0.075.
QColor paletteColor(QPalette::ColorRole role, double opacity = 1.0)
{
    QColor color = QGuiApplication::palette().color(role);
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

} // namespace

size_t qHash(const RGB& value, size_t seed)
{
    return hashFour(value.red, value.green, value.blue, value.alpha, seed);
}

size_t qHash(const HSB& value, size_t seed)
{
    return hashFour(value.hue, value.saturation, value.brightness, value.alpha, seed);
}

size_t qHash(const HSL& value, size_t seed)
{
    return hashFour(value.hue, value.saturation, value.lightness, value.alpha, seed);
}

QColor HSB::toColor() const
{
    return QColor::fromHsvF(static_cast<float>(hue), static_cast<float>(saturation), static_cast<float>(brightness),
                            static_cast<float>(alpha));
}

// An invalid colour gives a default-constructed record, which toHSL(), toHex() and luminance()
// then work from.
RGB toRGB(const QColor& color)
{
    if (!color.isValid())
        return {};
    const QColor rgb = color.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

HSB toHSB(const QColor& color)
{
    if (!color.isValid())
        return {};
    const QColor hsv = color.toHsv();
    // Qt reports the hue of a grey as -1; a grey has hue 0 here.
    return {std::max(0.0f, hsv.hsvHueF()), hsv.hsvSaturationF(), hsv.valueF(), hsv.alphaF()};
}

// Finds the hue in sixths of the circle from whichever channel is largest, adjusted by how far the
// others lie below it. For pure green, max is 1 and min 0, so lightness is 0.5 and saturation 1;
// rc is 1, sixths is 1 + 1 = 2 and the hue is 1/3. Pure red comes out as hue 1, not 0;
// hueToChannel() folds that back onto the circle.
HSL toHSL(const QColor& color)
{
    const RGB c = toRGB(color);
    const double max = std::max({c.red, c.green, c.blue});
    const double min = std::min({c.red, c.green, c.blue});
    const double lightness = (max + min) / 2;
    const double d = max - min;
    // Greys and black have no hue, and returning here also keeps the divisions by d and by the
    // saturation terms away from zero.
    if (lightness <= 0 || d <= 0)
        return {0, 0, lightness, c.alpha};
    const double saturation = lightness <= 0.5 ? d / (max + min) : d / (2 - max - min);
    const double rc = (max - c.red) / d;
    const double gc = (max - c.green) / d;
    const double bc = (max - c.blue) / d;
    double sixths = 0;
    // Exact comparison works here because max and min are copies of channel values, not results of
    // arithmetic.
    if (c.red == max)
        sixths = c.green == min ? 5 + bc : 1 - gc;
    else if (c.green == max)
        sixths = c.blue == min ? 1 + rc : 3 - bc;
    else
        sixths = c.red == min ? 3 + gc : 5 - rc;
    return {sixths / 6, saturation, lightness, c.alpha};
}

// All three inputs run from 0 to 100, hue included, so h is not in degrees: 50, 100, 100 is hue
// 0.5, a full cyan.
QColor fromHSB(double h, double s, double b)
{
    return HSB{h / 100, s / 100, b / 100, 1}.toColor();
}

// Reverses toHSL(). The three channels read the same curve a third of the circle apart. With hue
// 1/3, saturation 1 and lightness 0.5, q is 1 and p is 0; green reads the curve at 1/3 and gets 1,
// while red at 2/3 and blue at 0 get 0.
RGB rgbFromHSL(const HSL& hsl)
{
    if (hsl.saturation == 0)
        return {hsl.lightness, hsl.lightness, hsl.lightness, hsl.alpha};
    const double l = hsl.lightness;
    const double q = l < 0.5 ? l * (1 + hsl.saturation) : l + hsl.saturation - l * hsl.saturation;
    const double p = 2 * l - q;
    return {hueToChannel(p, q, hsl.hue + 1.0 / 3.0), hueToChannel(p, q, hsl.hue),
            hueToChannel(p, q, hsl.hue - 1.0 / 3.0), hsl.alpha};
}

// Alpha is left out, so colours that differ only in opacity share an id.
QString id(const QColor& color)
{
    return toHex(color, false);
}

// The length after trimming selects the layout, and the digits are read separately, so a character
// that is not a hex digit still counts towards the length but ends the number early.
QColor fromHex(QStringView hex)
{
    const QStringView trimmed = trimmedToAlphanumerics(hex);
    const std::uint64_t v = scanHex(trimmed);
    // These values stay in place for a length not handled below. They are divided by 255 like the
    // rest, so the result is a valid, almost fully transparent colour, not an invalid QColor.
    std::uint64_t red = 1, green = 1, blue = 0, alpha = 1;
    switch (trimmed.size()) {
    case 3:
        // Multiplying by 17 doubles a hex digit: in "F80", F gives 255, 8 gives 136 (0x88) and 0
        // stays 0.
        red = (v >> 8) * 17;
        green = ((v >> 4) & 0xF) * 17;
        blue = (v & 0xF) * 17;
        alpha = 255;
        break;
    case 6:
        // Six digits fill at most 24 bits, so the top channel needs no mask.
        red = v >> 16;
        green = (v >> 8) & 0xFF;
        blue = v & 0xFF;
        alpha = 255;
        break;
    case 8:
        red = (v >> 16) & 0xFF;
        green = (v >> 8) & 0xFF;
        blue = v & 0xFF;
        alpha = v >> 24;
        break;
    default:
        break;
    }
    return fromComponents(static_cast<double>(red) / 255, static_cast<double>(green) / 255,
                          static_cast<double>(blue) / 255, static_cast<double>(alpha) / 255);
}

QString toHex(const RGB& rgb, bool usesAlpha)
{
    if (usesAlpha)
        return QString::asprintf("%02lX%02lX%02lX%02lX", channelByte(rgb.red), channelByte(rgb.green),
                                 channelByte(rgb.blue), channelByte(rgb.alpha));
    return QString::asprintf("%02lX%02lX%02lX", channelByte(rgb.red), channelByte(rgb.green), channelByte(rgb.blue));
}

QString toHex(const QColor& color, bool usesAlpha)
{
    return toHex(toRGB(color), usesAlpha);
}

// The amount is added in absolute terms, not as a proportion: 0.2 takes a saturation of 0.5 to
// 0.7. brighten() treats brightness the same way.
QColor saturate(const QColor& color, double amount)
{
    HSB hsb = toHSB(color);
    hsb.saturation += amount;
    return hsb.toColor();
}

QColor brighten(const QColor& color, double amount)
{
    HSB hsb = toHSB(color);
    hsb.brightness += amount;
    return hsb.toColor();
}

QColor lighten(const QColor& color, double amount)
{
    return withLightness(color, std::max(toHSL(color).lightness + amount, amount));
}

// Mirrors lighten(): the cap takes effect only for a starting lightness above 1, and there is no
// floor at 0.
QColor darken(const QColor& color, double amount)
{
    return withLightness(color, std::min(toHSL(color).lightness - amount, 1 - amount));
}

QColor inverted(const QColor& color)
{
    const RGB c = toRGB(color);
    return fromComponents(1 - c.red, 1 - c.green, 1 - c.blue, c.alpha);
}

// The overlay's alpha sets the mix, and the result keeps the alpha of the colour underneath. White
// at alpha 0.25 over opaque black gives an opaque grey of 0.25.
QColor adding(const QColor& color, const QColor& overlay)
{
    const RGB c = toRGB(color);
    const RGB o = toRGB(overlay);
    const auto mix = [&](double top, double bottom) { return o.alpha * top + (1 - o.alpha) * bottom; };
    return fromComponents(mix(o.red, c.red), mix(o.green, c.green), mix(o.blue, c.blue), c.alpha);
}

QLinearGradient styleGradient(const QColor& color, QPointF startPoint, QPointF endPoint)
{
    QLinearGradient gradient(startPoint, endPoint);
    // In this mode the points are fractions of the painted shape's bounds, so (0.5, 0) to (0.5, 1)
    // runs from top to bottom at whatever size.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, withLightness(color, std::max(toHSL(color).lightness + 0.1, 0.1)));
    gradient.setColorAt(1, color);
    return gradient;
}

// Alpha plays no part, so a translucent colour has to be blended with its ground first, as over()
// does for the contrast checks.
double luminance(const QColor& color)
{
    const RGB c = toRGB(color);
    return 0.2126 * linearChannel(c.red) + 0.7152 * linearChannel(c.green) + 0.0722 * linearChannel(c.blue);
}

// The brighter colour goes on top, so argument order does not matter. The result runs from 1 for
// equal luminances to 1.05 / 0.05 = 21 for black and white.
double contrastRatio(const QColor& color, const QColor& other)
{
    const double a = luminance(color);
    const double b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The window colour alone decides, so a custom palette is classified by what it shows and needs no
// separate theme flag.
bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

QPalette darkPalette()
{
    QPalette palette;
    const QColor window(0x2b, 0x2b, 0x2b);
    const QColor base(0x1e, 0x1e, 0x1e);
    const QColor text(0xe6, 0xe6, 0xe6);
    const QColor disabled(0x80, 0x80, 0x80);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(0x2f, 0x6f, 0xd6));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x5a, 0x9b, 0xf0));
    // Hints are read as text: 5:1 on the fields' ground.
    palette.setColor(QPalette::PlaceholderText, QColor(0x8f, 0x8f, 0x8f));
    // This must follow the calls above: setting a role without naming a group writes all groups,
    // the disabled one too, and would overwrite the grey.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

QString interfaceStyle()
{
    // This can run before an application object exists; the two-argument dynamic() then picks the
    // light value.
    if (!QGuiApplication::instance())
        return {};
    return isDark(QGuiApplication::palette()) ? u"Dark"_s : QString();
}

QColor dynamic(QStringView dark, QStringView light, QStringView style)
{
    // Only the exact text "Dark" selects the dark value; other styles count as light.
    return fromHex(style == u"Dark" ? dark : light);
}

QColor dynamic(QStringView dark, QStringView light)
{
    return dynamic(dark, light, interfaceStyle());
}

// The light value comes first here, whereas dynamic() takes the dark one first. Swapped arguments
// would still compile.
Dynamic Dynamic::fromHex(QStringView lightHex, QStringView darkHex)
{
    return {Color::fromHex(lightHex), Color::fromHex(darkHex)};
}

// Judges the palette passed in, not the application's, so a widget with its own palette gets the
// matching variant.
QColor Dynamic::resolved(const QPalette& palette) const
{
    return isDark(palette) ? dark : light;
}

QColor separator()
{
    return paletteColor(QPalette::WindowText, 0.15);
}

QColor placeholderText()
{
    return paletteColor(QPalette::PlaceholderText);
}

QColor label()
{
    return paletteColor(QPalette::WindowText);
}

// Uses the application palette. A widget whose palette may differ should pass its own to the
// overload.
QColor secondaryLabel()
{
    return secondaryLabel(QGuiApplication::palette());
}

namespace
{

/// WCAG's minimum for small text is 4.5:1; a little above it, so rounding never lands below.
constexpr double minimumContrast = 4.6;

/// `text` at `opacity` over `ground`, as drawn.
QColor over(const QColor& text, const QColor& ground, double opacity)
{
    // The result is opaque and ignores the text's own alpha, so a caller that wants it counted
    // passes it as the opacity, as withLegibleHints() does.
    return fromComponents(text.redF() * opacity + ground.redF() * (1 - opacity),
                          text.greenF() * opacity + ground.greenF() * (1 - opacity),
                          text.blueF() * opacity + ground.blueF() * (1 - opacity), 1);
}

/// The least opacity from 55 % up at which `text` keeps the minimum contrast on every one of `grounds`.
template <std::size_t N> double legibleOpacity(const QColor& text, const std::array<QColor, N>& grounds)
{
    double opacity = 0.55;
    // Tries 0.55, 0.60 and so on, and the first step that passes on all grounds wins. If none
    // does, the text is drawn at full strength, even where that still falls short of the minimum.
    for (; opacity < 1.0; opacity += 0.05) {
        if (std::all_of(grounds.cbegin(), grounds.cend(), [&](const QColor& ground) {
                return contrastRatio(over(text, ground, opacity), ground) >= minimumContrast;
            }))
            return opacity;
    }
    return 1.0;
}

} // namespace

QColor secondaryLabel(const QPalette& palette)
{
    // Fainter than the text, but small text must keep its contrast against every ground it stands on: the
    // window, the lists, and the cards a little off the lists' ground.
    const QColor text = palette.color(QPalette::WindowText);
    const QColor base = palette.color(QPalette::Base);
    // The third entry approximates the cards. The dark palette's base value of 30 rises to about
    // 40 with lighter(135), and a white base of 255 drops to about 245 with darker(104).
    const std::array<QColor, 3> grounds{palette.color(QPalette::Window), base,
                                        isDark(palette) ? base.lighter(135) : base.darker(104)};
    QColor color = text;
    color.setAlphaF(static_cast<float>(text.alphaF() * legibleOpacity(text, grounds)));
    return color;
}

// Works on a copy and returns it. The disabled group is left as it was, and so is a hint colour
// that already meets the minimum on both grounds.
QPalette withLegibleHints(QPalette palette)
{
    // A field's hint is read as text, and labels drawn in the hint role stand on the window.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        const QColor hint = palette.color(group, QPalette::PlaceholderText);
        const QColor base = palette.color(group, QPalette::Base);
        const QColor window = palette.color(group, QPalette::Window);
        const std::array<QColor, 2> grounds{base, window};
        // A hint colour often carries its own alpha, so contrast is measured on the blended colour
        // the reader sees.
        const auto drawn = [&hint](const QColor& ground) { return over(hint, ground, hint.alphaF()); };
        if (std::all_of(grounds.cbegin(), grounds.cend(),
                        [&](const QColor& ground) { return contrastRatio(drawn(ground), ground) >= minimumContrast; }))
            continue;
        const QColor text = palette.color(group, QPalette::Text);
        // The replacement starts from the field's text colour and fades it, since the old hint
        // colour may be too close to the ground at full opacity.
        QColor legible = text;
        legible.setAlphaF(static_cast<float>(text.alphaF() * legibleOpacity(text, grounds)));
        palette.setColor(group, QPalette::PlaceholderText, legible);
    }
    return palette;
}

QColor tertiaryLabel()
{
    return paletteColor(QPalette::WindowText, 0.3);
}

QColor quaternaryLabel()
{
    return paletteColor(QPalette::WindowText, 0.12);
}

QColor systemBackground()
{
    return paletteColor(QPalette::Window);
}

QColor secondarySystemBackground()
{
    return paletteColor(QPalette::AlternateBase);
}

QColor tertiarySystemBackground()
{
    return paletteColor(QPalette::Base);
}

QColor link()
{
    return paletteColor(QPalette::Link);
}

QColor accent()
{
    return paletteColor(QPalette::Highlight);
}

QColor systemGray()
{
    // Parsed once, on the first call, and then shared. This colour and the other fixed ones below
    // do not depend on the palette.
    static const QColor color = fromHex(u"8E8E93");
    return color;
}

QColor systemBlue()
{
    static const QColor color = fromHex(u"2F80ED");
    return color;
}

QColor systemPurple()
{
    static const QColor color = fromHex(u"9B51E0");
    return color;
}

QColor systemGreen()
{
    static const QColor color = fromHex(u"27AE60");
    return color;
}

QColor systemYellow()
{
    static const QColor color = fromHex(u"F2C94C");
    return color;
}

QColor systemOrange()
{
    static const QColor color = fromHex(u"F2994A");
    return color;
}

QColor systemPink()
{
    static const QColor color = fromHex(u"EB5A8C");
    return color;
}

QColor systemRed()
{
    static const QColor color = fromHex(u"EB5757");
    return color;
}

QColor systemTeal()
{
    static const QColor color = fromHex(u"2DB4C8");
    return color;
}

QColor systemCyan()
{
    static const QColor color = fromHex(u"32ADE6");
    return color;
}

QColor systemIndigo()
{
    static const QColor color = fromHex(u"5B5FD6");
    return color;
}

QColor systemGroupedBackground()
{
    static const QColor color = [] {
        QColor grey(Qt::gray);
        // At one fifth opacity the grey tints whatever ground lies under it, so one value serves
        // light and dark themes.
        grey.setAlphaF(0.2f);
        return grey;
    }();
    return color;
}

QColor systemGray2()
{
    // The style is read on the first call and the chosen grey is kept for the life of the process,
    // unlike the label colours, which read the palette each time.
    static const QColor color = dynamic(u"636366", u"AEAEB2");
    return color;
}

QColor systemGray3()
{
    static const QColor color = dynamic(u"48484A", u"C7C7CC");
    return color;
}

QColor systemGray4()
{
    static const QColor color = dynamic(u"3A3A3C", u"D1D1D6");
    return color;
}

QColor systemGray5()
{
    static const QColor color = dynamic(u"2C2C2E", u"E5E5EA");
    return color;
}

QColor systemGray6()
{
    static const QColor color = dynamic(u"1C1C1E", u"F2F2F7");
    return color;
}

// Entries here are lower case without a leading #, while pickFlats() has upper case with one.
// fromHex() accepts both forms, but comparing the strings directly would not match equal colours
// across the two lists.
const QStringList& pickAccents()
{
    static const QStringList list{u"e84393"_s, u"1abc9c"_s, u"16a085"_s, u"2ecc71"_s, u"27ae60"_s, u"3498db"_s,
                                  u"2980b9"_s, u"9b59b6"_s, u"8e44ad"_s, u"f1c40f"_s, u"f39c12"_s, u"e67e22"_s,
                                  u"d35400"_s, u"e74c3c"_s, u"c0392b"_s, u"34495e"_s, u"2c3e50"_s};
    return list;
}

const QStringList& pickFlats()
{
    static const QStringList list{u"#1ABC9C"_s, u"#16A085"_s, u"#2ECC71"_s, u"#27AE60"_s, u"#3498DB"_s,
                                  u"#2980B9"_s, u"#9B59B6"_s, u"#8E44AD"_s, u"#F1C40F"_s, u"#F39C12"_s,
                                  u"#E67E22"_s, u"#D35400"_s, u"#E74C3C"_s, u"#C0392B"_s};
    return list;
}

} // namespace Toolcrate::Color
