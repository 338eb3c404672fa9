// SPDX-License-Identifier: GPL-3.0-or-later
#include "HotEdgeSettingsView.h"

#include "Clipnest/model/HotEdgeSettings.h"
#include "Clipnest/settings/PaneBindings.h"
#include "Clipnest/settings/SettingsForm.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// The two controls write to different places: the switch edits the store's preference, the delay
// goes to `hotEdge`. That object is captured by reference, so it must outlive the pane.
HotEdgeSettingsView::HotEdgeSettingsView(Store& store, HotEdgeSettings& hotEdge, QWidget* parent) : QWidget(parent)
{
    auto* form = new SettingsForm::Form;
    SettingsForm::Section* section = form->addSection();

    // The preference offers this value through a getter and a setter rather than a plain field,
    // hence the pair of lambdas.
    QCheckBox* toggle = PaneBindings::boundSwitch(
        store, qtTrId("settings.hotEdge"),
        PaneBindings::preference<bool>(
            store, [](const Preference& p) { return p.hotEdge(); }, [](Preference& p, bool on) { p.setHotEdge(on); }),
        this);
    toggle->setObjectName(u"hotEdge"_s);
    section->addRow(qtTrId("settings.hotEdge"), toggle, qtTrId("settings.hotEdge.hint"));

    // The field stands in the title's place with its caption below; the locale gives the decimal separator.
    auto* delay = new QDoubleSpinBox;
    delay->setObjectName(u"delay"_s);
    delay->setAccessibleName(qtTrId("Delay"));
    delay->setDecimals(1);
    delay->setSingleStep(0.1);
    // Values are held to 0 to 3600 seconds and rounded to one decimal: 4000 becomes 3600 and 0.27
    // becomes 0.3.
    delay->setRange(0.0, 3600.0);
    delay->setLocale(QLocale::system());
    // Set before the connection below, so opening the pane does not write a rounded or clamped
    // value back to the settings.
    delay->setValue(hotEdge.delay());
    connect(delay, &QDoubleSpinBox::valueChanged, this, [&hotEdge](double seconds) { hotEdge.setDelay(seconds); });
    // One widget holds the title, the field and the caption, so the follower at the end can grey
    // them together.
    auto* delayStack = new QWidget;
    delayStack->setObjectName(u"delayStack"_s);
    auto* stackLayout = new QVBoxLayout(delayStack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    stackLayout->setSpacing(4);
    auto* fieldRow = new QHBoxLayout;
    auto* title = new QLabel(qtTrId("Delay"));
    title->setBuddy(delay);
    fieldRow->addWidget(title);
    fieldRow->addWidget(delay);
    fieldRow->addStretch();
    stackLayout->addLayout(fieldRow);
    stackLayout->addWidget(PaneBindings::footnote(qtTrId("In seconds")));
    section->addRow(delayStack);

    SettingsForm::groupedForm(form, this);
    // Disabling the stack disables its children too. The delay keeps its value and can be edited
    // again once the switch is on.
    PaneBindings::followStore(
        store, this, [delayStack](const Preference& preference) { delayStack->setEnabled(preference.hotEdge()); });
}

} // namespace Clipnest
