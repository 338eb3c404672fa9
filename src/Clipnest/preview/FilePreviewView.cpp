// SPDX-License-Identifier: GPL-3.0-or-later
#include "FilePreviewView.h"

#include "Clipnest/enrichment/DateText.h"
#include "Clipnest/preview/PictureView.h"
#include "Clipnest/preview/PreviewQueue.h"
#include "Clipnest/preview/PreviewTextView.h"
#include "Platform/thumbnails/Thumbnailer.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Symbol.h"
#include "Toolcrate/interface/TextStyle.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QMimeDatabase>
#include <QShowEvent>
#include <QStackedLayout>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Turns a file into a preview in two stages: a static function reads it on the preview queue into
// a plain value, and the view then puts that value on one of three stacked pages. Loading starts
// when the view is shown, or at once when a new file is set on a visible view. Each load takes a
// new generation number, and a result carrying an older one is dropped. The reading stage touches
// no widget, which is what lets it run off the main thread.
constexpr int iconSide = 128;
constexpr int pixelsPerPoint = 2;

/// The file opened for reading only when it is a regular file: a pipe or device could block the reader or
/// never end. O_NONBLOCK keeps the open itself from waiting on a pipe put in the file's place meanwhile.
int openRegular(const QString& path)
{
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat status
    {};
    // Checks the open descriptor, not the path, so the file tested is the one read even if the
    // path is replaced in between.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool isText(const QMimeType& type)
{
    // JSON and XML are named outright so that they count as text even where the MIME database does
    // not derive them from text/plain.
    return type.inherits(u"text/plain"_s) || type.name() == u"application/json"_s ||
           type.name() == u"application/xml"_s;
}

} // namespace

FilePreviewView::FilePreviewView(QWidget* parent)
    : QWidget(parent), m_stack(new QStackedLayout(this)), m_picture(new PictureView(0, this)),
      m_text(new PreviewTextView(this)), m_summary(new QWidget(this)), m_icon(new QLabel(m_summary)),
      m_name(new QLabel(m_summary)), m_details(new QLabel(m_summary))
{
    setFocusPolicy(Qt::NoFocus);
    auto* summary = new QVBoxLayout(m_summary);
    summary->setSpacing(12);
    summary->addStretch();
    summary->addWidget(m_icon, 0, Qt::AlignHCenter);
    summary->addWidget(m_name, 0, Qt::AlignHCenter);
    summary->addWidget(m_details, 0, Qt::AlignHCenter);
    summary->addStretch();
    m_name->setFont(Toolcrate::TextStyles::font(Toolcrate::TextStyle::headline, QApplication::font()));
    m_name->setWordWrap(true);
    m_name->setAlignment(Qt::AlignHCenter);
    m_details->setAlignment(Qt::AlignHCenter);
    m_text->setLineWrapMode(QTextEdit::NoWrap);
    // The first page added becomes the current one, so the still empty summary stands there until
    // the first load is back.
    m_stack->addWidget(m_summary);
    m_stack->addWidget(m_picture);
    m_stack->addWidget(m_text);
}

void FilePreviewView::setPreviewItem(const QUrl& fileUrl)
{
    m_url = fileUrl;
    // A hidden view only remembers the URL; `showEvent` loads it later.
    if (isVisible())
        load();
}

void FilePreviewView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a restored window, and the content
    // is still in place then.
    if (!event->spontaneous())
        load();
}

void FilePreviewView::load()
{
    const quint64 generation = ++m_generation;
    // The longer side in device pixels: 400 × 300 at scale 2 asks for 800. The call below raises
    // this to at least 128 * 2 = 256, so a view without a real size yet still gets a usable
    // picture.
    const int pixels = qRound(std::max(width(), height()) * std::max(devicePixelRatioF(), 1.0));
    // The job gets copies of the path and size and does not touch the view, whose members belong
    // to the main thread.
    PreviewQueue::runThen(
        this, [path = m_url.toLocalFile(), pixels] { return make(path, std::max(pixels, iconSide * pixelsPerPoint)); },
        [this, generation](Preview preview) {
            if (generation == m_generation)
                show(std::move(preview));
        });
}

FilePreviewView::Preview FilePreviewView::make(const QString& path, int pixels)
{
    Preview preview;
    const QFileInfo info(path);
    preview.name = info.fileName();
    const QMimeDatabase mimes;
    // Only a regular file's content may be looked at; anything else is known by its name alone.
    const int fd = openRegular(path);
    QFile file;
    // On success the QFile owns the descriptor and closes it; after a failed open it is still ours
    // to close.
    if (fd >= 0 && !file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle))
        ::close(fd);
    const QMimeType type = file.isOpen() ? mimes.mimeTypeForFileNameAndData(path, &file)
                                         : mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    preview.typeName = type.comment();
    preview.iconName = type.iconName();
    preview.genericIconName = type.genericIconName();
    // Without an open file the kind stays `summary` and the size stays empty, so only name, type
    // and icon are shown.
    if (!file.isOpen())
        return preview;
    file.seek(0);
    preview.size = file.size();
    if (type.name().startsWith(u"image/"_s)) {
        QImageReader reader(&file);
        // Applies the stored orientation. `size()` below is measured before that, but the bound is
        // the same for both sides, so a quarter turn cannot exceed it.
        reader.setAutoTransform(true);
        QSize size = reader.size();
        // Only shrinks: with a limit of 800, 4000 × 3000 becomes 800 × 600 and a smaller picture
        // keeps its size. An invalid size means the format could not tell, and the picture is read
        // unscaled.
        if (size.isValid() && std::max(size.width(), size.height()) > pixels) {
            size.scale(pixels, pixels, Qt::KeepAspectRatio);
            // A very flat picture can scale to nothing: 5000 × 2 at 800 gives 800 × 0, which is
            // raised to 800 × 1.
            reader.setScaledSize(size.expandedTo(QSize(1, 1)));
        }
        QImage image = reader.read();
        if (!image.isNull()) {
            preview.kind = Preview::Kind::picture;
            preview.picture = std::move(image);
            return preview;
        }
        // An image that cannot be decoded falls through. Rewinding lets a type that also counts as
        // text be shown as text from its beginning; others end as a summary.
        file.seek(0);
    }
    if (isText(type)) {
        // The limit counts bytes and may split a character. The decoder keeps an incomplete
        // sequence at the end to itself, so no replacement character appears there.
        const QByteArray bytes = file.read(textLimit);
        QStringDecoder decoder(QStringDecoder::Utf8);
        preview.text = decoder.decode(bytes);
        preview.kind = Preview::Kind::text;
    }
    return preview;
}

void FilePreviewView::show(Preview preview)
{
    m_preview = std::move(preview);
    switch (m_preview.kind) {
    case Preview::Kind::picture:
        m_picture->setImage(m_preview.picture);
        m_stack->setCurrentWidget(m_picture);
        break;
    case Preview::Kind::text:
        m_text->setString(m_preview.text);
        m_stack->setCurrentWidget(m_text);
        break;
    case Preview::Kind::summary: {
        // Makes sure the fallback theme stands behind the desktop's, so every type has its picture.
        Toolcrate::Symbol::fallbackThemeName();
        // Tried from the inside out as fallbacks: the type's own icon wins, then its generic one,
        // then the plain text icon.
        const QIcon icon = QIcon::fromTheme(
            m_preview.iconName, QIcon::fromTheme(m_preview.genericIconName, QIcon::fromTheme(u"text-x-generic"_s)));
        m_icon->setPixmap(icon.pixmap(QSize(iconSide, iconSide), devicePixelRatioF()));
        m_name->setText(m_preview.name);
        QStringList details{m_preview.typeName};
        if (m_preview.size)
            details.append(DateText::byteCountText(*m_preview.size));
        // Drops an empty type name, which would otherwise leave a separator with nothing before
        // it.
        details.removeAll(QString());
        m_details->setText(details.join(u" · "_s));
        QPalette secondary = m_details->palette();
        secondary.setColor(QPalette::WindowText, Toolcrate::Color::secondaryLabel(palette()));
        m_details->setPalette(secondary);
        m_stack->setCurrentWidget(m_summary);
        break;
    }
    }
    // Comes after the page switch, so listeners find the new content in place; dropped results
    // never emit it.
    Q_EMIT loaded();
}

} // namespace Clipnest
