// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/accessibility/AXUIElement.h"
#include "support/LineEditPeer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Platform::AXUIElement;
using Platform::AXValue;

/// Reads another program through the real accessibility service: the AT-SPI bus the private session starts
/// on demand, and a Qt application with accessibility switched on as the other program.
class TestAXUIElement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void boxesValuesOfOneKind();
    void answersNothingForNoElement();
    void readsAnotherProgramsElements();

private:
    std::optional<AXUIElement> findByRole(const AXUIElement& root, const QString& role, int depth = 0);

    QTemporaryDir m_runtime;
    LineEditPeer m_peer;
};

void TestAXUIElement::initTestCase()
{
    // The accessibility bus keeps its socket under the runtime folder of the session that starts it.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QDBusMessage update = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                         u"org.freedesktop.DBus"_s, u"UpdateActivationEnvironment"_s);
    update.setArguments({QVariant::fromValue(QMap<QString, QString>{{u"XDG_RUNTIME_DIR"_s, m_runtime.path()}})});
    QDBusConnection::sessionBus().call(update);
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QVERIFY(m_peer.start());
}

std::optional<AXUIElement> TestAXUIElement::findByRole(const AXUIElement& root, const QString& role, int depth)
{
    if (root.attribute<QString>(u"AXRole"_s) == role)
        return root;
    if (depth > 8)
        return std::nullopt;
    for (const AXUIElement& child : root.attributeElements(u"AXChildren"_s)) {
        if (auto found = findByRole(child, role, depth + 1))
            return found;
    }
    return std::nullopt;
}

void TestAXUIElement::boxesValuesOfOneKind()
{
    const AXValue point = AXValue::make(QPointF(3, 4));
    QCOMPARE(point.kind(), AXValue::Kind::point);
    QCOMPARE(point.pointValue(), QPointF(3, 4));
    QCOMPARE(point.sizeValue(), QSizeF());
    QCOMPARE(point.value<QSizeF>(), std::nullopt);
    QCOMPARE(AXValue::make(QRectF(1, 2, 3, 4)).value<QRectF>(), std::optional<QRectF>(QRectF(1, 2, 3, 4)));
    QCOMPARE(AXValue::make(QSizeF(5, 6)).rectValue(), QRectF());
}

void TestAXUIElement::answersNothingForNoElement()
{
    QVERIFY(!AXUIElement::systemWide().parent());
    const AXUIElement none = AXUIElement::application(999999);
    QCOMPARE(none.pid(), 0);
    QVERIFY(!none.position());
    QVERIFY(!none.attribute(u"AXRole"_s));
    QVERIFY(none.attributeElements(u"AXChildren"_s).isEmpty());
    none.performAction(u"AXPress"_s); // nothing to press, and nothing fails
}

void TestAXUIElement::readsAnotherProgramsElements()
{
    std::optional<AXUIElement> edit;
    QTRY_VERIFY_WITH_TIMEOUT((edit = findByRole(AXUIElement::application(m_peer.pid()), u"text"_s)).has_value(), 10000);
    QCOMPARE(edit->pid(), m_peer.pid());
    QCOMPARE(AXUIElement::application(m_peer.pid()).pid(), m_peer.pid());

    const std::optional<QPointF> position = edit->position();
    const std::optional<QSizeF> size = edit->size();
    QVERIFY(position && size);
    QVERIFY(size->width() > 0 && size->height() > 0);
    QCOMPARE(edit->attribute<AXValue>(u"AXSize"_s)->sizeValue(), *size);
    QCOMPARE(edit->attribute<AXValue>(u"AXFrame"_s)->rectValue(), QRectF(*position, *size));
    QCOMPARE(edit->isAttributeSettable(u"AXPosition"_s), std::optional<bool>(true));

    // Truth values come from its states; its text is no truth value, and lists no elements.
    QCOMPARE(edit->boolAttribute(u"AXEnabled"_s), std::optional<bool>(true));
    QVERIFY(edit->boolAttribute(u"AXFocused"_s).has_value());
    QCOMPARE(edit->boolAttribute(u"AXValue"_s), std::nullopt);
    QVERIFY(edit->attributeElements(u"AXTitle"_s).isEmpty());

    // Its value is written through the service and reaches the other program.
    edit->setAttribute(u"AXValue"_s, u"typed by AT-SPI"_s);
    QTRY_COMPARE(m_peer.text(), u"typed by AT-SPI"_s);
    QCOMPARE(edit->attribute<QString>(u"AXValue"_s), std::optional<QString>(u"typed by AT-SPI"_s));

    // The deepest element at its centre is the line edit itself, from the desktop and from its application.
    const QPointF centre = QRectF(*position, *size).center();
    QCOMPARE(AXUIElement::systemWide().element(centre), edit);
    QCOMPARE(AXUIElement::application(m_peer.pid()).element(centre), edit);
    QVERIFY(edit->parent().has_value());

    // An absent position moves nothing.
    edit->setPosition(std::nullopt);
    QCOMPARE(edit->position(), position);
}

QTEST_MAIN(TestAXUIElement)
#include "TestAXUIElement.moc"
