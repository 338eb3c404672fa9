// SPDX-License-Identifier: GPL-3.0-or-later
#include "IntentInterface.h"

using namespace Qt::Literals::StringLiterals;

// Holds the bus names, the method list and each method's signature in one place, so the dispatcher
// and the bus service check and describe the same calls.
QString IntentInterface::interfaceName()
{
    return u"com.quietmill42.Clipnest.Intents"_s;
}

QString IntentInterface::objectPath()
{
    return u"/com/quietmill42/Clipnest/Intents"_s;
}

const QStringList& IntentInterface::methods()
{
    static const QStringList names{u"AddContent"_s,     u"Open"_s,        u"GetContent"_s, u"TransformContent"_s,
                                   u"ClearClipboard"_s, u"Collections"_s, u"Transforms"_s};
    return names;
}

bool IntentInterface::takesParameters(const QString& method)
{
    return method == u"GetContent" || method == u"AddContent" || method == u"TransformContent";
}

// Has to agree with what the dispatcher answers: QStringList travels as "as", a list of them as
// "aas".
QString IntentInterface::resultType(const QString& method)
{
    if (method == u"GetContent")
        return u"as"_s;
    if (method == u"TransformContent")
        return u"s"_s;
    if (method == u"Collections" || method == u"Transforms")
        return u"aas"_s;
    return {};
}
