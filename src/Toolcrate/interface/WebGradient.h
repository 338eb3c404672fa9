// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGradientStops>
#include <QJsonObject>
#include <QLinearGradient>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <tl/expected.hpp>

namespace Toolcrate
{

/// The kit's 26 named linear gradients, each with a display name, a direction and two to six colour stops.
/// A case is stored as a JSON object with one member named after the case that holds an empty object.
/// Pure values; any thread, but for the view.
class WebGradient
{
public:
    enum class Case
    {
        warmFlame,
        nightFade,
        springWarmth,
        juicyPeach,
        youngPassion,
        ladyLips,
        sunnyMorning,
        rainyAshville,
        frozenDreams,
        winterNeva,
        dustyGrass,
        temptingAzure,
        heavyRain,
        amyCrisp,
        meanFruit,
        deepBlue,
        ripeMalinka,
        cloudyKnoxville,
        malibuBeach,
        newLife,
        trueSunset,
        morpheusDen,
        rareWind,
        nearMoon,
        wildApple,
        saintPetersburg,
    };

    /// Unit points of the drawing rectangle: x from the leading to the trailing edge, y from top to bottom.
    enum class Direction
    {
        bottomLeadingToTopTrailing = 0,
        topLeadingToTrailingThreeQuarters = 1,
        topLeadingToBottomTrailing = 2,
        bottomToTop = 3,
        leadingToTrailing = 4,
    };

    constexpr WebGradient(Case value) : m_case(value) {}

    static const QList<WebGradient>& allCases();
    Case id() const { return m_case; }
    /// The display name ("Warm Flame"), not a translation key.
    QString name() const;
    /// The case's name as stored ("warmFlame").
    QString caseName() const;
    Direction direction() const;
    /// Six lower-case hex digits each.
    QStringList colors() const;
    /// One per colour, or none for colours spread evenly.
    QList<double> locations() const;

    /// In object bounding mode, so it fills whatever it paints.
    QLinearGradient linearGradient() const;
    /// A code above 4 is taken as 4.
    static QLinearGradient makeLinearGradient(int direction, const QStringList& colors, const QList<double>& locations);
    /// Colours paired with locations up to the shorter list.
    static QGradientStops makeStops(const QStringList& colors, const QList<double>& locations);

    QJsonObject encoded() const;
    /// Exactly one member must name a case (case-sensitive); other members are ignored, and the case's
    /// member must hold an object.
    [[nodiscard]] static tl::expected<WebGradient, QString> decoded(const QJsonValue& value);

    friend bool operator==(WebGradient, WebGradient) = default;

private:
    Case m_case;
};

size_t qHash(WebGradient gradient, size_t seed = 0);

/// A widget filled with one named gradient. Main thread.
class WebGradientView : public QWidget
{
    Q_OBJECT

public:
    explicit WebGradientView(WebGradient gradient, QWidget* parent = nullptr);
    WebGradient gradient() const { return m_gradient; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WebGradient m_gradient;
};

} // namespace Toolcrate
