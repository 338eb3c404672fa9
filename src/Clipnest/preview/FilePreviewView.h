// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedLayout;

namespace Clipnest
{

class PictureView;
class PreviewTextView;

/// The preview of one file: a picture shows itself, a text file its beginning, anything else its icon with its
/// name, type and size. Only regular files are read, and never in a way that waits on a pipe or a device.
/// What to show is worked out on the previews' queue; the view itself lives on the main thread and never
/// takes the keyboard focus.
class FilePreviewView : public QWidget
{
    Q_OBJECT

public:
    /// What the view shows of a file.
    struct Preview
    {
        enum class Kind
        {
            picture,
            text,
            summary,
        };
        Kind kind = Kind::summary;
        QImage picture;
        QString text;
        QString name;
        QString typeName;
        QString iconName;
        QString genericIconName;
        std::optional<qint64> size;
    };

    /// How much of a text file is shown.
    static constexpr qint64 textLimit = 64 * 1024;

    explicit FilePreviewView(QWidget* parent = nullptr);

    /// Points the view at another file; it loads when shown.
    void setPreviewItem(const QUrl& fileUrl);
    QUrl previewItem() const { return m_url; }
    const Preview& preview() const { return m_preview; }

    /// What to show of the file at `path`, a picture at most `pixels` on its longer side. Any thread.
    static Preview make(const QString& path, int pixels);

Q_SIGNALS:
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void show(Preview preview);

    QUrl m_url;
    Preview m_preview;
    quint64 m_generation = 0;
    QStackedLayout* m_stack;
    PictureView* m_picture;
    PreviewTextView* m_text;
    QWidget* m_summary;
    QLabel* m_icon;
    QLabel* m_name;
    QLabel* m_details;
};

} // namespace Clipnest
