// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreReview.h"

#include "Toolcrate/interface/Config.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace Toolcrate::StoreReview
{

namespace
{

// Shows one review prompt at a time. `requestReview` first looks for a visible prompt through
// `shownPrompt` and raises it; otherwise it builds a new box, remembers it in `prompt()` and shows
// it without blocking. The box deletes itself when closed, and the shared `QPointer` then turns
// null, so no dangling pointer stays behind.
QPointer<QMessageBox>& prompt()
{
    static QPointer<QMessageBox> value;
    return value;
}

} // namespace

QWidget* shownPrompt()
{
    return prompt() && prompt()->isVisible() ? prompt().data() : nullptr;
}

QWidget* requestReview()
{
    if (QWidget* shown = shownPrompt()) {
        shown->raise();
        shown->activateWindow();
        return shown;
    }
    auto* box = new QMessageBox(QMessageBox::NoIcon, Config::app().name,
                                qtTrId("review.prompt").replace(u"%1"_s, Config::app().name), QMessageBox::NoButton);
    box->setObjectName(QStringLiteral("reviewPrompt"));
    box->setInformativeText(qtTrId("review.prompt.detail"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    QPushButton* write = box->addButton(qtTrId("writeReview"), QMessageBox::AcceptRole);
    write->setObjectName(QStringLiteral("writeReview"));
    QPushButton* later = box->addButton(qtTrId("notNow"), QMessageBox::RejectRole);
    later->setObjectName(QStringLiteral("notNow"));
    // Enter and Escape both lead to the refusal, so opening the page takes a deliberate choice of
    // the other button.
    box->setDefaultButton(later);
    box->setEscapeButton(later);
    QObject::connect(write, &QPushButton::clicked, box,
                     [] { QDesktopServices::openUrl(Config::review().writeReviewURL()); });
    prompt() = box;
    box->show();
    return box;
}

} // namespace Toolcrate::StoreReview
