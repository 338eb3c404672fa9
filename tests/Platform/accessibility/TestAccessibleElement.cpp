// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/accessibility/AccessibleElement.h"
#include "support/LineEditPeer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Platform::AccessibleElement;
using Platform::AccessibleValue;

/// Reads another program through the real accessibility service: the AT-SPI bus the private session starts
/// on demand, and a Qt application with accessibility switched on as the other program.
class TestAccessibleElement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void boxesValuesOfOneKind();
    void answersNothingForNoElement();
    void readsAnotherProgramsElements();

private:
    std::optional<AccessibleElement> findByRole(const AccessibleElement& root, const QString& role, int depth = 0);

    QTemporaryDir m_runtime;
    LineEditPeer m_peer;
};

void TestAccessibleElement::initTestCase()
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

std::optional<AccessibleElement> TestAccessibleElement::findByRole(const AccessibleElement& root, const QString& role,
                                                                   int depth)
{
    if (root.attribute<QString>(u"role"_s) == role)
        return root;
    if (depth > 8)
        return std::nullopt;
    for (const AccessibleElement& child : root.attributeElements(u"children"_s)) {
        if (auto found = findByRole(child, role, depth + 1))
            return found;
    }
    return std::nullopt;
}

void TestAccessibleElement::boxesValuesOfOneKind()
{
    const AccessibleValue point = AccessibleValue::make(QPointF(3, 4));
    QCOMPARE(point.kind(), AccessibleValue::Kind::point);
    QCOMPARE(point.pointValue(), QPointF(3, 4));
    QCOMPARE(point.sizeValue(), QSizeF());
    QCOMPARE(point.value<QSizeF>(), std::nullopt);
    QCOMPARE(AccessibleValue::make(QRectF(1, 2, 3, 4)).value<QRectF>(), std::optional<QRectF>(QRectF(1, 2, 3, 4)));
    QCOMPARE(AccessibleValue::make(QSizeF(5, 6)).rectValue(), QRectF());
}

void TestAccessibleElement::answersNothingForNoElement()
{
    QVERIFY(!AccessibleElement::systemWide().parent());
    const AccessibleElement none = AccessibleElement::application(999999);
    QCOMPARE(none.pid(), 0);
    QVERIFY(!none.position());
    QVERIFY(!none.attribute(u"role"_s));
    QVERIFY(none.attributeElements(u"children"_s).isEmpty());
    none.performAction(u"press"_s); // nothing to press, and nothing fails
}

void TestAccessibleElement::readsAnotherProgramsElements()
{
    std::optional<AccessibleElement> edit;
    QTRY_VERIFY_WITH_TIMEOUT((edit = findByRole(AccessibleElement::application(m_peer.pid()), u"text"_s)).has_value(),
                             10000);
    QCOMPARE(edit->pid(), m_peer.pid());
    QCOMPARE(AccessibleElement::application(m_peer.pid()).pid(), m_peer.pid());

    const std::optional<QPointF> position = edit->position();
    const std::optional<QSizeF> size = edit->size();
    QVERIFY(position && size);
    QVERIFY(size->width() > 0 && size->height() > 0);
    QCOMPARE(edit->attribute<AccessibleValue>(u"size"_s)->sizeValue(), *size);
    QCOMPARE(edit->attribute<AccessibleValue>(u"frame"_s)->rectValue(), QRectF(*position, *size));
    QCOMPARE(edit->isAttributeSettable(u"position"_s), std::optional<bool>(true));

    // Truth values come from its states; its text is no truth value, and lists no elements.
    QCOMPARE(edit->boolAttribute(u"enabled"_s), std::optional<bool>(true));
    QVERIFY(edit->boolAttribute(u"focused"_s).has_value());
    QCOMPARE(edit->boolAttribute(u"value"_s), std::nullopt);
    QVERIFY(edit->attributeElements(u"title"_s).isEmpty());

    // Its value is written through the service and reaches the other program.
    edit->setAttribute(u"value"_s, u"typed by AT-SPI"_s);
    QTRY_COMPARE(m_peer.text(), u"typed by AT-SPI"_s);
    QCOMPARE(edit->attribute<QString>(u"value"_s), std::optional<QString>(u"typed by AT-SPI"_s));

    // The deepest element at its centre is the line edit itself, from the desktop and from its application.
    const QPointF centre = QRectF(*position, *size).center();
    QCOMPARE(AccessibleElement::systemWide().element(centre), edit);
    QCOMPARE(AccessibleElement::application(m_peer.pid()).element(centre), edit);
    QVERIFY(edit->parent().has_value());

    // An absent position moves nothing.
    edit->setPosition(std::nullopt);
    QCOMPARE(edit->position(), position);
}

QTEST_MAIN(TestAccessibleElement)
#include "TestAccessibleElement.moc"
