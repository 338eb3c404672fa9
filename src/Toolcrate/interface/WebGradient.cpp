// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebGradient.h"

#include "Toolcrate/interface/Color.h"

#include <QHashFunctions>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace Toolcrate
{

namespace
{

using Direction = WebGradient::Direction;

// Keeps the named gradients in one table and answers each question about a case by looking up its
// row. The number of a case is its index in that table, and the number of a direction is an index
// into the list of end points in makeLinearGradient, so each enum and its list have to change
// together. Drawing goes from the row through linearGradient to the view's paintEvent. Storing
// uses nothing but the case's name, which encoded writes and decoded looks up among all cases.
struct Row
{
    // Used as the key in stored JSON, so renaming it makes values stored earlier unreadable.
    QString caseName;
    QString name;
    Direction direction;
    QStringList colors;
    // Either empty or as long as colors; makeStops would drop whatever has no partner.
    QList<double> locations;
};

/// In the order of the cases.
const QList<Row>& rows()
{
    // Built on the first call and unchanged afterwards, so references to its rows stay valid; the
    // language makes this first initialisation safe across threads.
    static const QList<Row> table{
        {u"warmFlame"_s,
         u"Warm Flame"_s,
         Direction::bottomLeadingToTopTrailing,
         {u"ff9a9e"_s, u"fad0c4"_s, u"fad0c4"_s},
         {0.0, 0.99, 1.0}},
        {u"nightFade"_s, u"Night Fade"_s, Direction::bottomToTop, {u"a18cd1"_s, u"fbc2eb"_s}, {}},
        {u"springWarmth"_s, u"Spring Warmth"_s, Direction::bottomToTop, {u"fad0c4"_s, u"ffd1ff"_s}, {}},
        {u"juicyPeach"_s, u"Juicy Peach"_s, Direction::leadingToTrailing, {u"ffecd2"_s, u"fcb69f"_s}, {}},
        {u"youngPassion"_s,
         u"Young Passion"_s,
         Direction::leadingToTrailing,
         {u"ff8177"_s, u"ff867a"_s, u"ff8c7f"_s, u"f99185"_s, u"cf556c"_s, u"b12a5b"_s},
         {0.0, 0.0, 0.21, 0.52, 0.78, 1.0}},
        {u"ladyLips"_s,
         u"Lady Lips"_s,
         Direction::bottomToTop,
         {u"ff9a9e"_s, u"fecfef"_s, u"fecfef"_s},
         {0.0, 0.99, 1.0}},
        {u"sunnyMorning"_s,
         u"Sunny Morning"_s,
         Direction::topLeadingToTrailingThreeQuarters,
         {u"f6d365"_s, u"fda085"_s},
         {}},
        {u"rainyAshville"_s, u"Rainy Ashville"_s, Direction::bottomToTop, {u"fbc2eb"_s, u"a6c1ee"_s}, {}},
        {u"frozenDreams"_s,
         u"Frozen Dreams"_s,
         Direction::bottomToTop,
         {u"fdcbf1"_s, u"fdcbf1"_s, u"e6dee9"_s},
         {0.0, 0.01, 1.0}},
        {u"winterNeva"_s,
         u"Winter Neva"_s,
         Direction::topLeadingToTrailingThreeQuarters,
         {u"a1c4fd"_s, u"c2e9fb"_s},
         {}},
        {u"dustyGrass"_s,
         u"Dusty Grass"_s,
         Direction::topLeadingToTrailingThreeQuarters,
         {u"d4fc79"_s, u"96e6a1"_s},
         {}},
        {u"temptingAzure"_s,
         u"Tempting Azure"_s,
         Direction::topLeadingToTrailingThreeQuarters,
         {u"84fab0"_s, u"8fd3f4"_s},
         {}},
        {u"heavyRain"_s, u"Heavy Rain"_s, Direction::bottomToTop, {u"cfd9df"_s, u"e2ebf0"_s}, {}},
        {u"amyCrisp"_s, u"Amy Crisp"_s, Direction::topLeadingToTrailingThreeQuarters, {u"a6c0fe"_s, u"f68084"_s}, {}},
        {u"meanFruit"_s, u"Mean Fruit"_s, Direction::topLeadingToTrailingThreeQuarters, {u"fccb90"_s, u"d57eeb"_s}, {}},
        {u"deepBlue"_s, u"Deep Blue"_s, Direction::topLeadingToTrailingThreeQuarters, {u"e0c3fc"_s, u"8ec5fc"_s}, {}},
        {u"ripeMalinka"_s,
         u"Ripe Malinka"_s,
         Direction::topLeadingToTrailingThreeQuarters,
         {u"f093fb"_s, u"f5576c"_s},
         {}},
        {u"cloudyKnoxville"_s,
         u"Cloudy Knoxville"_s,
         Direction::topLeadingToTrailingThreeQuarters,
         {u"fdfbfb"_s, u"ebedee"_s},
         {}},
        {u"malibuBeach"_s, u"Malibu Beach"_s, Direction::leadingToTrailing, {u"4facfe"_s, u"00f2fe"_s}, {}},
        {u"newLife"_s, u"NewLife"_s, Direction::leadingToTrailing, {u"43e97b"_s, u"38f9d7"_s}, {}},
        {u"trueSunset"_s, u"True Sunset"_s, Direction::leadingToTrailing, {u"fa709a"_s, u"fee140"_s}, {}},
        {u"morpheusDen"_s, u"Morpheus Den"_s, Direction::bottomToTop, {u"30cfd0"_s, u"330867"_s}, {}},
        {u"rareWind"_s, u"Rare Wind"_s, Direction::bottomToTop, {u"a8edea"_s, u"fed6e3"_s}, {}},
        {u"nearMoon"_s, u"Near Moon"_s, Direction::bottomToTop, {u"5ee7df"_s, u"b490ca"_s}, {}},
        {u"wildApple"_s, u"Wild Apple"_s, Direction::bottomToTop, {u"d299c2"_s, u"fef9d7"_s}, {}},
        {u"saintPetersburg"_s,
         u"Saint Petersburg"_s,
         Direction::topLeadingToBottomTrailing,
         {u"f5f7fa"_s, u"c3cfe2"_s},
         {}},
    };
    return table;
}

const Row& row(WebGradient::Case value)
{
    // The case's number is the index: juicyPeach is 3 and gets the fourth row. A row inserted out
    // of order would shift the name, colours and direction of the cases after it.
    return rows().at(static_cast<int>(value));
}

} // namespace

const QList<WebGradient>& WebGradient::allCases()
{
    static const QList<WebGradient> cases = [] {
        QList<WebGradient> list;
        // Runs over the table, not the enum, so a case without a row would not be listed.
        for (int i = 0; i < rows().size(); ++i)
            list.append(WebGradient(static_cast<Case>(i)));
        return list;
    }();
    return cases;
}

QString WebGradient::name() const
{
    return row(m_case).name;
}

QString WebGradient::caseName() const
{
    return row(m_case).caseName;
}

WebGradient::Direction WebGradient::direction() const
{
    return row(m_case).direction;
}

QStringList WebGradient::colors() const
{
    return row(m_case).colors;
}

QList<double> WebGradient::locations() const
{
    return row(m_case).locations;
}

QLinearGradient WebGradient::linearGradient() const
{
    // The enum's explicit values 0 to 4 are what makeLinearGradient expects.
    return makeLinearGradient(static_cast<int>(direction()), colors(), locations());
}

QGradientStops WebGradient::makeStops(const QStringList& colors, const QList<double>& locations)
{
    QGradientStops stops;
    // Three colours with two locations give two stops; the third colour is left out.
    for (qsizetype i = 0; i < std::min(colors.size(), locations.size()); ++i)
        stops.append({locations.at(i), Color::fromHex(colors.at(i))});
    return stops;
}

QLinearGradient WebGradient::makeLinearGradient(int direction, const QStringList& colors,
                                                const QList<double>& locations)
{
    // Start and end for each direction, indexed by its number, with y growing downwards. Entry 1
    // ends three quarters of the way down the trailing edge, and entry 3 runs straight up the
    // middle.
    static const QList<std::pair<QPointF, QPointF>> points{
        {{0, 1}, {1, 0}}, {{0, 0}, {1.0, 0.75}}, {{0, 0}, {1, 1}}, {{0.5, 1}, {0.5, 0}}, {{0, 0.5}, {1, 0.5}},
    };
    // Keeps the index inside the list: 7 is read as 4, and -1 as 0.
    const auto& [start, end] = points.at(std::clamp(direction, 0, 4));
    QLinearGradient gradient(start, end);
    // The unit points are scaled to the painted shape: direction 4 on a 300 by 200 rectangle runs
    // from (0, 100) to (300, 100).
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    // Any location at all selects the explicit stops; the even spread is used only when the list
    // is empty.
    if (!locations.isEmpty()) {
        gradient.setStops(makeStops(colors, locations));
    } else {
        // Three colours land at 0, 0.5 and 1. A single colour is put at 0, since the division
        // would be 0 by 0. Without colours no stop is set, and Qt then paints its default of black
        // to white.
        for (qsizetype i = 0; i < colors.size(); ++i)
            gradient.setColorAt(colors.size() == 1 ? 0.0 : double(i) / double(colors.size() - 1),
                                Color::fromHex(colors.at(i)));
    }
    return gradient;
}

QJsonObject WebGradient::encoded() const
{
    // Warm Flame becomes {"warmFlame": {}}.
    return QJsonObject{{caseName(), QJsonObject()}};
}

tl::expected<WebGradient, QString> WebGradient::decoded(const QJsonValue& value)
{
    // A value that is not an object turns into an empty one here, matches no case and is refused
    // by the count below.
    const QJsonObject object = value.toObject();
    std::optional<WebGradient> found;
    int matches = 0;
    // Goes through all cases without stopping at the first hit, so that a second known key is
    // noticed: {"warmFlame": {}, "nightFade": {}} counts 2 and fails, while an unknown key next to
    // a known one does not count.
    for (const WebGradient gradient : allCases()) {
        if (object.contains(gradient.caseName())) {
            found = gradient;
            ++matches;
        }
    }
    if (matches != 1)
        return tl::make_unexpected(u"Invalid number of keys found, expected one."_s);
    // found is certain to hold a value only after the count check, so this test has to follow it.
    // {"warmFlame": null} fails here.
    if (!object.value(found->caseName()).isObject())
        return tl::make_unexpected(u"Expected an object for the key %1"_s.arg(found->caseName()));
    return *found;
}

size_t qHash(WebGradient gradient, size_t seed)
{
    // Hashes the case number, the only thing equality compares, so equal gradients have equal
    // hashes. The leading :: is needed to reach Qt's overload for int, which this function's name
    // hides.
    return ::qHash(static_cast<int>(gradient.id()), seed);
}

WebGradientView::WebGradientView(WebGradient gradient, QWidget* parent) : QWidget(parent), m_gradient(gradient) {}

void WebGradientView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient = m_gradient.linearGradient();
    // Leading and trailing follow the layout direction.
    if (layoutDirection() == Qt::RightToLeft) {
        // Mirrors x and leaves y alone: leading to trailing, from 0 to 1, becomes 1 to 0, while a
        // vertical gradient at x = 0.5 stays as it is.
        gradient.setStart(1 - gradient.start().x(), gradient.start().y());
        gradient.setFinalStop(1 - gradient.finalStop().x(), gradient.finalStop().y());
    }
    painter.fillRect(rect(), gradient);
}

} // namespace Toolcrate
