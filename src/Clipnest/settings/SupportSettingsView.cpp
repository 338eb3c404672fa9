// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/SupportSettingsView.h"

#include "Clipnest/settings/SettingsForm.h"
#include "Toolcrate/interface/Config.h"
#include "Toolcrate/interface/PagedOnboardView.h"

#include <QDesktopServices>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Offers help entries as a form of buttons, each with its own click handler: two hand a URL to the
// desktop, one opens the feature tour, and one calls the function given by the caller. The mail
// link is built on first use and then shared, so the returned reference stays valid.
const QUrl& SupportSettingsView::mailLink()
{
    static const QUrl link(u"mailto:"_s + QString::fromLatin1(supportAddress));
    return link;
}

// Opens the sheet with show() and returns at once instead of waiting for it to close. The sheet
// deletes itself on closing, so a caller must not keep the plain pointer beyond that.
QDialog* SupportSettingsView::showFeatureTour(QWidget* window)
{
    auto* sheet = new QDialog(window);
    sheet->setObjectName(u"featureTourSheet"_s);
    sheet->setWindowTitle(qtTrId("onboard.featureTour"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Set before show(), as a change of modality has no effect on a visible window. It blocks the
    // given window, not the whole application.
    sheet->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new Toolcrate::PagedOnboardView({}, [sheet] { sheet->accept(); }));
    sheet->resize(480, 600);
    sheet->show();
    return sheet;
}

SupportSettingsView::SupportSettingsView(std::function<void()> showMoreApps, QWidget* parent) : QWidget(parent)
{
    auto* form = new SettingsForm::Form;
    SettingsForm::Section* section = form->addSection(qtTrId("Support"));

    auto* view = new QPushButton(qtTrId("View"));
    view->setObjectName(u"documentation"_s);
    // Without an address there is nowhere to go; the launch sets one.
    view->setEnabled(Toolcrate::Config::app().documentationUrl.has_value());
    // Reads the address again at the click, since the enabled state above was fixed when the pane
    // was built.
    connect(view, &QPushButton::clicked, this, [] {
        if (const auto& url = Toolcrate::Config::app().documentationUrl)
            QDesktopServices::openUrl(*url);
    });
    section->addRow(qtTrId("Documentation"), view);

    auto* contact = new QPushButton(qtTrId("Contact"));
    contact->setObjectName(u"contact"_s);
    connect(contact, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(mailLink()); });
    section->addRow(qtTrId("Support Email"), contact);

    auto* tour = new QPushButton(qtTrId("Show"));
    tour->setObjectName(u"featureTour"_s);
    tour->setAccessibleName(qtTrId("onboard.featureTour"));
    // window() is evaluated at the click, so the sheet opens over the window that holds the pane
    // at that moment.
    connect(tour, &QPushButton::clicked, this, [this] { showFeatureTour(window()); });
    section->addRow(qtTrId("onboard.featureTour"), tour);

    auto* moreApps = new QPushButton(qtTrId("Show"));
    moreApps->setObjectName(u"moreApps"_s);
    moreApps->setAccessibleName(qtTrId("More Apps"));
    moreApps->setEnabled(bool(showMoreApps));
    // The handler keeps its own copy of the function, because the constructor's parameter is gone
    // by the time of a click.
    connect(moreApps, &QPushButton::clicked, this, [showMoreApps] {
        if (showMoreApps)
            showMoreApps();
    });
    section->addRow(qtTrId("More Apps"), moreApps, qtTrId("settings.moreApps.hint"));

    SettingsForm::groupedForm(form, this);
}

} // namespace Clipnest
