// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/list/ClipListServices.h"
#include "support/AssembledProgram.h"
#include "support/TestDataFolder.h"

#include <QTest>

#include <functional>
#include <map>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

/// The program's wiring as main() does it: the clip lists' services are all there once the modules are
/// assembled, and the check the assembly makes names each one left out.
class TestProgramAssembly : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void listServicesAreComplete_data();
    void listServicesAreComplete();

private:
    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<Program> m_program;
};

void TestProgramAssembly::initTestCase()
{
    // The folder is set up first, so the program is assembled with it already in place.
    m_folder = std::make_unique<TestDataFolder>();
    m_program = AssembledProgram::assemble();
}

void TestProgramAssembly::cleanupTestCase()
{
    // Taken down in the reverse of the order in initTestCase(), so the folder outlives the
    // program.
    m_program.reset();
    m_folder.reset();
}

void TestProgramAssembly::listServicesAreComplete_data()
{
    // Each string serves as row name, as key into leaveOut and as the name missing() has to
    // report, so all three spellings must agree.
    QTest::addColumn<QString>("left");
    for (const char* name :
         {"jobs", "transformService", "transforms", "images", "bookmarks", "saving", "copy", "clipboard", "frontmost"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestProgramAssembly::listServicesAreComplete()
{
    QFETCH(QString, left);
    // With nothing missing at the start, the name reported further down can only come from the
    // field cleared there.
    QCOMPARE(m_program->listServices.missing(), QStringList());

    // The entries clear fields of this local copy, so m_program stays fully wired for the next
    // row.
    ClipListServices wired = m_program->listServices;
    const std::map<QString, std::function<void()>> leaveOut{
        {u"jobs"_s, [&] { wired.jobs = nullptr; }},
        {u"transformService"_s, [&] { wired.transformService = nullptr; }},
        {u"transforms"_s, [&] { wired.transforms = nullptr; }},
        {u"images"_s, [&] { wired.images = nullptr; }},
        {u"bookmarks"_s, [&] { wired.bookmarks = nullptr; }},
        {u"saving"_s, [&] { wired.saving = nullptr; }},
        {u"copy"_s, [&] { wired.copy = nullptr; }},
        {u"clipboard"_s, [&] { wired.clipboard = nullptr; }},
        {u"frontmost"_s, [&] { wired.frontmost = nullptr; }},
    };
    leaveOut.at(left)();
    QCOMPARE(wired.missing(), QStringList{left});
    // Guards the table itself: with nine entries here, an empty set of services must report nine
    // names, so a service that missing() learns about fails the test until it gets an entry.
    QCOMPARE(ClipListServices::none().missing().size(), qsizetype(leaveOut.size()));
}

QTEST_MAIN(TestProgramAssembly)
#include "TestProgramAssembly.moc"
