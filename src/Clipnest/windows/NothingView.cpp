// SPDX-License-Identifier: GPL-3.0-or-later
#include "NothingView.h"

#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Metrics.h"
#include "Toolcrate/interface/Modifiers.h"

#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace Clipnest
{

// Shows a picture with a translated title below it, centred in whatever space the widget gets, as
// a passive placeholder whose title can be read back.
NothingView::NothingView(const char* titleKey, QWidget* parent) : QWidget(parent), m_title(new QLabel(this))
{
    // Clicks and drags pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(Toolcrate::Metrics::Spacing::medium);
    layout->addStretch();
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("image"));
    Toolcrate::Modifiers::frameSquare(image, imageSize);
    image->setPixmap(QIcon(QStringLiteral(":/images/nothing.svg")).pixmap(imageSize, imageSize));
    layout->addWidget(image, 0, Qt::AlignHCenter);
    m_title->setText(qtTrId(titleKey));
    // Markup characters in a translation are shown as they are, not interpreted.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    // Changes a copy of the label's palette, so the other colour roles stay as they were.
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, Toolcrate::Color::secondaryLabel());
    m_title->setPalette(palette);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    layout->addStretch();
}

QString NothingView::title() const
{
    return m_title->text();
}

} // namespace Clipnest
