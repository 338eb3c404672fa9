// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QWidget;

/// The program's English catalogue for widget tests, and a walk over a window's texts for raw keys.
namespace Catalogue
{

/// Installs the English catalogue on the running application; false when it does not load.
bool installEnglish();
/// The visible texts of `window` and its children (labels, buttons, tool tips, accessible names, the title)
/// that read like a localisation key ("nothingForNow", "transform.builtIn.uppercase"), not like a text.
QStringList rawKeys(const QWidget* window);
/// The controls of `window` a screen reader reaches without a name to read (buttons, fields, lists, their
/// rows ...), each told by its role, class and object name. Hidden controls are left out.
QStringList unnamedControls(QWidget* window);

} // namespace Catalogue
