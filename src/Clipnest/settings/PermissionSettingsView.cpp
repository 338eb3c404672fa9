// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/PermissionSettingsView.h"

#include "Clipnest/settings/SettingsForm.h"
#include "Clipnest/settings/WindowPresenter.h"
#include "Toolcrate/foundation/String.h"
#include "Toolcrate/interface/Config.h"
#include "Toolcrate/interface/Symbol.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using Toolcrate::String::localizedOr;

namespace Clipnest
{

namespace
{

// In logical pixels: at a device pixel ratio of 2 the mark is asked for at 36 by 36 device pixels.
constexpr int markSize = 18;

/// The theme's check mark, in green whatever colour the theme draws it in.
QPixmap greenMark(qreal ratio)
{
    QPixmap mark = Toolcrate::Symbol::icon(u"checkmark.circle.fill").pixmap(QSize(markSize, markSize), ratio);
    QPainter painter(&mark);
    // SourceIn keeps the alpha of what is already painted and takes the colour from the fill, so a
    // half-transparent edge pixel becomes half-transparent green and the background stays clear.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The rectangle counts device pixels while the painter works in logical ones, so at a ratio
    // above 1 the fill reaches past the pixmap and is clipped, which still covers the whole mark.
    painter.fillRect(mark.rect(), QColor(0x34, 0xc7, 0x59));
    return mark;
}

} // namespace

// Typing keys is judged by the caller's function; the other two grants follow from the platform
// plugin Qt runs on, looked up at each call.
PermissionChecks PermissionChecks::ofThisSession(std::function<bool()> canTypeKeys)
{
    // Only an X11 session lets a program read the screen and the clipboard without asking; Wayland does not.
    const auto isX11 = [] { return QGuiApplication::platformName() == "xcb"_L1; };
    return {.canTypeKeys = std::move(canTypeKeys), .canRecordScreen = isX11, .canReadClipboard = isX11};
}

QUrl PermissionSettingsView::infoUrl(const QString& path)
{
    const auto& base = Toolcrate::Config::app().documentationUrl;
    // The empty URL is invalid, which is how addRow knows to disable the info button.
    if (!base)
        return {};
    QUrl url = *base;
    // One trailing slash of the base is dropped because `path` brings its own leading one: a base
    // path of "/docs/" or "/docs" with "/a/b" gives "/docs/a/b" either way.
    url.setPath(url.path().chopped(url.path().endsWith(u'/') ? 1 : 0) + path);
    return url;
}

// Builds the three rows, lays out the form and only then reads the grants. The button handlers
// keep a reference to `presenter`, so it has to outlive the pane.
PermissionSettingsView::PermissionSettingsView(PermissionChecks checks, WindowPresenter& presenter, QWidget* parent)
    : QWidget(parent), m_checks(std::move(checks))
{
    auto* form = new SettingsForm::Form;
    m_accessibility = addRow(form, "accessibility", localizedOr(u"settings.accessibility"_s, u"Accessibility"_s),
                             qtTrId("requestAccessibility.allow"), u"/clipnest/Mac/features/permissions"_s,
                             [&presenter] { presenter.requestAccessibility(); });
    m_screenRecording =
        addRow(form, "screenRecording", localizedOr(u"settings.screenRecording"_s, u"Screen Recording"_s),
               // The how-to's subtitle speaks of a session without the grant; the row shows
               // either state.
               qtTrId("requestScreenCapture.title"), u"/clipnest/Mac/features/capture-text"_s,
               [&presenter] { presenter.requestScreenCapture(); });
    m_pasteboard = addRow(
        form, "pasteFromOtherApps", localizedOr(u"settings.pasteFromOtherApps"_s, u"Paste from Other Apps"_s),
        localizedOr(u"settings.permission.pasteFromOtherApps.title"_s, u"Allow Clipnest to read pasteboard"_s),
        u"/clipnest/Mac/features/paste-from-other-apps"_s, [&presenter] { presenter.requestPasteFromOtherApps(); });
    SettingsForm::groupedForm(form, this);

    // A grant given in another program shows when the user comes back.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            refresh();
    });
    // The first reading comes last because refresh() uses the widgets of all three rows; until it
    // runs, neither the mark nor the button of a row has been hidden.
    refresh();
}

// Builds one row in a section of its own and hands back just the two widgets that showState()
// switches. The info button stays the same in either state, so it isn't kept.
PermissionSettingsView::Row PermissionSettingsView::addRow(SettingsForm::Form* form, const char* name,
                                                           const QString& title, const QString& subtitle,
                                                           const QString& infoPath, std::function<void()> openSettings)
{
    auto* controls = new QWidget;
    controls->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(controls);
    layout->setContentsMargins(0, 0, 0, 0);

    // The pointers own nothing: `controls` is the parent of both widgets and deletes them with
    // itself.
    Row row;
    row.granted = new QLabel(controls);
    row.granted->setObjectName(u"granted"_s);
    // The mark is rendered once, for the pixel ratio the pane has while it is being built.
    row.granted->setPixmap(greenMark(devicePixelRatioF()));
    row.granted->setAccessibleName(title);
    row.allow = new QPushButton(qtTrId("allow"), controls);
    row.allow->setObjectName(u"allow"_s);
    connect(row.allow, &QPushButton::clicked, this, [openSettings = std::move(openSettings)] { openSettings(); });

    auto* info = new QToolButton(controls);
    info->setObjectName(u"info"_s);
    info->setIcon(Toolcrate::Symbol::icon(u"info.circle"));
    info->setAutoRaise(true);
    info->setAccessibleName(title);
    info->setToolTip(title);
    const QUrl url = infoUrl(infoPath);
    // Without a configured documentation address the button stays in the row but can't be clicked,
    // so openUrl is never called with an empty URL.
    info->setEnabled(url.isValid());
    connect(info, &QToolButton::clicked, this, [url] { QDesktopServices::openUrl(url); });

    layout->addWidget(row.granted);
    layout->addWidget(row.allow);
    layout->addWidget(info);
    form->addSection()->addRow(title, controls, subtitle);
    return row;
}

// Exactly one of the two is visible after this call, so the row shows either the mark or the way
// to get the grant.
void PermissionSettingsView::showState(const Row& row, bool can)
{
    row.granted->setVisible(can);
    row.allow->setVisible(!can);
}

// Reads all three checks into the members before touching a row, so the accessors and the rows
// agree afterwards. It can be called any number of times.
void PermissionSettingsView::refresh()
{
    // A check that was left empty counts as not granted; calling an empty std::function would
    // throw.
    const auto read = [](const std::function<bool()>& check) { return check && check(); };
    m_canAccessibility = read(m_checks.canTypeKeys);
    m_canScreenRecording = read(m_checks.canRecordScreen);
    m_canPasteboard = read(m_checks.canReadClipboard);
    showState(m_accessibility, m_canAccessibility);
    showState(m_screenRecording, m_canScreenRecording);
    showState(m_pasteboard, m_canPasteboard);
}

} // namespace Clipnest
