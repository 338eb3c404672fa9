// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/BackendProtector.h"

#include <QDateTime>
#include <QTest>

namespace BackendProtector = Toolcrate::BackendProtector;

// Makes two tokens and checks their layout: random-looking padding on both sides of a Base64 text
// that holds the time of creation in milliseconds.
class TestBackendProtector : public QObject
{
    Q_OBJECT

private slots:
    void carriesTheTimeBetweenPaddings();
};

void TestBackendProtector::carriesTheTimeBetweenPaddings()
{
    // Taken before and after the tokens are made, so the time inside each must lie between the two
    // readings.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QString first = BackendProtector::makeToken();
    const QString second = BackendProtector::makeToken();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    constexpr int padding = BackendProtector::paddingLength;
    QVERIFY(first.left(padding) != second.left(padding));
    QVERIFY(first.right(padding) != second.right(padding));
    for (const QString& token : {first, second}) {
        const QByteArray middle = token.mid(padding, token.size() - 2 * padding).toLatin1();
        // By default the decoder skips characters that are not Base64; aborting makes a wrong cut
        // between padding and middle show up as a failure.
        const auto decoded = QByteArray::fromBase64Encoding(middle, QByteArray::AbortOnBase64DecodingErrors);
        QVERIFY(decoded);
        QVERIFY2(decoded.decoded.contains('.'), decoded.decoded.constData());
        bool isNumber = false;
        const double milliseconds = decoded.decoded.toDouble(&isNumber);
        QVERIFY(isNumber);
        // The clock reading is cut to whole milliseconds while the token keeps a fraction: a token
        // made at 1000.7 would exceed an after of 1000, hence the + 1.
        QVERIFY(milliseconds >= static_cast<double>(before) && milliseconds <= static_cast<double>(after + 1));
    }
}

QTEST_GUILESS_MAIN(TestBackendProtector)
#include "TestBackendProtector.moc"
