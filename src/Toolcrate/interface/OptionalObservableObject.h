// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Toolcrate/interface/Modifiers.h"

#include <QObject>

class QAbstractButton;

namespace Toolcrate
{

/// Republishes the change signal of an object that may be absent, so a view can watch something that is not
/// always there: made with no object it never publishes. The forwarding stops when either side goes. Runs on
/// the thread the watched object signals on, with no queue hop.
class OptionalObservableObject : public QObject
{
    Q_OBJECT

public:
    template <typename Sender, typename Signal>
    OptionalObservableObject(Sender* object, Signal changed, QObject* parent = nullptr) : QObject(parent)
    {
        if (object)
            connect(object, changed, this, &OptionalObservableObject::objectWillChange, Qt::DirectConnection);
    }

signals:
    void objectWillChange();
};

/// A button that shrinks and pales a little while pressed: the kit's pressed look, given to a whole button.
namespace PressButtonStyle
{
inline Modifiers::PressEffect* apply(QAbstractButton* button)
{
    return Modifiers::whenPressed(button);
}
} // namespace PressButtonStyle

} // namespace Toolcrate
