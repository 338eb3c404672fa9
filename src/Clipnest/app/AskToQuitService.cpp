// SPDX-License-Identifier: GPL-3.0-or-later
#include "AskToQuitService.h"

#include <QMessageBox>
#include <QPushButton>

namespace Clipnest::AskToQuitService
{

// Blocks in exec()'s own event loop until the alert ends, then compares button pointers, because
// exec() returns an opaque value for custom buttons. Quit is the default, so Enter confirms it.
bool ask()
{
    QMessageBox alert;
    alert.setIcon(QMessageBox::Critical);
    alert.setText(qtTrId("alert.quit.title"));
    alert.setInformativeText(qtTrId("alert.quit.message"));
    QPushButton* quit = alert.addButton(qtTrId("quit"), QMessageBox::AcceptRole);
    alert.addButton(qtTrId("cancel"), QMessageBox::RejectRole);
    alert.setDefaultButton(quit);
    alert.exec();
    return alert.clickedButton() == quit;
}

} // namespace Clipnest::AskToQuitService
