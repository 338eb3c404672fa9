// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>

/// Points every folder of the program (Paths and QStandardPaths) at a fresh temporary folder for the
/// lifetime of the object, so a test never reads or writes the user's files.
class TestDataFolder
{
public:
    TestDataFolder();
    ~TestDataFolder();
    TestDataFolder(const TestDataFolder&) = delete;
    TestDataFolder& operator=(const TestDataFolder&) = delete;

    QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
