// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/SupportSettingsView.h"

#include "Clipnest/settings/Backport.h"
#include "Toolcrate/interface/Config.h"

#include <QDesktopServices>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

const QUrl& SupportSettingsView::mailLink()
{
    static const QUrl link(u"mailto:"_s + QString::fromLatin1(supportAddress));
    return link;
}

SupportSettingsView::SupportSettingsView(QWidget* parent) : QWidget(parent)
{
    auto* form = new Backport::Form;
    Backport::Section* section = form->addSection(qtTrId("Support"));

    auto* view = new QPushButton(qtTrId("View"));
    view->setObjectName(u"documentation"_s);
    // Without an address there is nowhere to go; the launch sets one.
    view->setEnabled(Toolcrate::Config::app().documentationUrl.has_value());
    connect(view, &QPushButton::clicked, this, [] {
        if (const auto& url = Toolcrate::Config::app().documentationUrl)
            QDesktopServices::openUrl(*url);
    });
    section->addRow(qtTrId("Documentation"), view);

    auto* contact = new QPushButton(qtTrId("Contact"));
    contact->setObjectName(u"contact"_s);
    connect(contact, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(mailLink()); });
    section->addRow(qtTrId("Support Email"), contact);

    Backport::groupedForm(form, this);
}

} // namespace Clipnest
