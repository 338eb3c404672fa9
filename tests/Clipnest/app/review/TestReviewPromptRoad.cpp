// SPDX-License-Identifier: GPL-3.0-or-later
// The review prompt stays out of the user's way: pastes from the side window into another program never
// bring it up, however many there are.
#include "support/ClipboardPeer.h"
#include "support/LineEditPeer.h"
#include "support/RunningProgram.h"
#include "support/XUser.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace
{

/// The prompt: a small window of the program named after it.
QString shownPrompt()
{
    for (const QString& window : XUser::visibleWindows()) {
        const QRect place = XUser::geometry(window);
        if (place.height() > 40 && place.height() < 400 && XUser::windowName(window) == u"Clipnest"_s)
            return window;
    }
    return {};
}

} // namespace

class TestReviewPromptRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void twentyPastesAskForNoReview();
    void cleanupTestCase();

private:
    void pasteNewest();

    QTemporaryDir m_root;
    RunningProgram m_program{m_root.path(), {.launchedBefore = false}};
    LineEditPeer m_lineEdit;
    ClipboardPeer m_copier;
};

void TestReviewPromptRoad::initTestCase()
{
    m_program.setShortcut(u"toggleSideWindow"_s, u"Ctrl+Alt+V"_s);
    // A user past the first-run tour, never asked for a review.
    QSettings(m_program.configFolder() + u"/com.quietmill42.Clipnest.conf"_s, QSettings::IniFormat)
        .setValue(u"Hub.firstLaunchedAt"_s, u"2026-01-01T00:00:00Z"_s);
    QVERIFY(m_program.start());
    QVERIFY(m_lineEdit.start());
    // Two poll ticks, so the copy is not the baseline.
    QTest::qWait(1500);
    QVERIFY(m_copier.offer({}, "worth a review"));
    QTest::qWait(1200);
}

void TestReviewPromptRoad::pasteNewest()
{
    XUser::xdotool({u"windowactivate"_s, u"--sync"_s, QString::number(m_lineEdit.window())});
    XUser::xdotool({u"key"_s, u"ctrl+a"_s, u"BackSpace"_s});
    QTRY_COMPARE(m_lineEdit.text(), QString());
    XUser::xdotool({u"key"_s, u"ctrl+alt+v"_s});
    QTRY_VERIFY_WITH_TIMEOUT(!XUser::shownSideWindow().isEmpty(), 5000);
    QTest::qWait(400);
    XUser::xdotool({u"key"_s, u"Return"_s});
    QTRY_COMPARE_WITH_TIMEOUT(m_lineEdit.text(), u"worth a review"_s, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(XUser::shownSideWindow().isEmpty(), 5000);
}

void TestReviewPromptRoad::twentyPastesAskForNoReview()
{
    for (int paste = 1; paste <= 20; ++paste) {
        pasteNewest();
        QVERIFY2(shownPrompt().isEmpty(), qPrintable(u"after paste %1"_s.arg(paste)));
    }
    QTest::qWait(500);
    QVERIFY(shownPrompt().isEmpty());
    const QString stored = m_program.configFolder() + u"/com.quietmill42.Clipnest.conf"_s;
    QVERIFY(!QSettings(stored, QSettings::IniFormat).value(u"ReviewManager.checkedAt"_s).isValid());
}

void TestReviewPromptRoad::cleanupTestCase()
{
    m_program.stop();
}

QTEST_MAIN(TestReviewPromptRoad)
#include "TestReviewPromptRoad.moc"
