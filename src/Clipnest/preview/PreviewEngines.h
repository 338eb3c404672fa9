// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <functional>

class QWidget;

/// What the modules "clipnest-pdf" (QtPdf) and "clipnest-web" (QtWebEngine) offer the previews. Both engines
/// are heavy, so they are loaded with the first PDF or page shown, never at start. Main thread only.
namespace Clipnest::PreviewEngines
{

inline constexpr auto pdfModule = QStringView(u"clipnest-pdf");

/// A view of the document at `path` (a regular file), with its page count in `pageCount`; null, with the
/// reason in `error`, when the file is not a PDF that opens.
using CreatePdfView = QWidget*(const QString& path, QWidget* parent, int* pageCount, QString* error);
inline constexpr const char* createPdfViewSymbol = "clipnest_pdf_create_view";

inline constexpr auto webModule = QStringView(u"clipnest-web");

/// What a web view tells of its loads: a navigation started, or ended (well or not).
struct WebCallbacks
{
    std::function<void()> started;
    std::function<void(bool isLoaded)> finished;
};

/// A view loading `url` once, in a profile of its own that keeps nothing on disk, sending `userAgent` and
/// going only to http and https addresses. Never null.
using CreateWebView = QWidget*(const QUrl& url, const QByteArray& userAgent, WebCallbacks callbacks, QWidget* parent);
inline constexpr const char* createWebViewSymbol = "clipnest_web_create_view";
/// Stops the view's load.
using StopWebView = void(QWidget* view);
inline constexpr const char* stopWebViewSymbol = "clipnest_web_stop";

} // namespace Clipnest::PreviewEngines
