// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackendProtector.h"

#include <QLocale>
#include <QUuid>

#include <chrono>

namespace Toolcrate::BackendProtector
{

namespace
{

// Wraps the current wall-clock time in random text. makeToken() calls padding() twice, so the two
// ends differ, and the Base64 of the time fills whatever length lies between them.
QString padding()
{
    const QByteArray uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toUtf8();
    // Twelve Base64 characters stand for nine bytes: the UUID's first eight hexadecimal digits and
    // a hyphen.
    return QString::fromLatin1(uuid.toBase64().left(paddingLength));
}

} // namespace

QString makeToken()
{
    using namespace std::chrono;
    const auto since1970 = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    const double milliseconds = static_cast<double>(since1970.count()) / 1000.0;
    const QString head = padding();
    const QString tail = padding();
    QString time = QLocale::c().toString(milliseconds, 'f', QLocale::FloatingPointShortest);
    // The shortest form prints a whole 1700000000000 without a point, so it becomes
    // 1700000000000.0.
    if (!time.contains(u'.'))
        time += QStringLiteral(".0");
    return head + QString::fromLatin1(time.toUtf8().toBase64()) + tail;
}

} // namespace Toolcrate::BackendProtector
