// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/preview/PreviewEngines.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <memory>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

// Qt's own setter of the context every window's GL context shares with (exported by QtGui, not in its public
// headers). The browser engine draws through it.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace
{

bool isWebAddress(const QUrl& url)
{
    return url.scheme() == u"http"_s || url.scheme() == u"https"_s;
}

/// Pages may fetch from the web and use their own inline data, nothing else (no files, no other schemes).
class WebOnly : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        if (!isWebAddress(url) && url.scheme() != u"data"_s && url.scheme() != u"blob"_s)
            info.block(true);
    }
};

class WebOnlyPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        Q_UNUSED(type);
        Q_UNUSED(isMainFrame);
        return isWebAddress(url) || url.scheme() == u"data"_s || url.scheme() == u"about"_s;
    }
};

/// The view owns its profile and page, and lets the page go before the profile, as the engine wants.
class WebPreview : public QWebEngineView
{
public:
    explicit WebPreview(QWidget* parent)
        : QWebEngineView(parent), m_profile(std::make_unique<QWebEngineProfile>()),
          m_page(std::make_unique<WebOnlyPage>(m_profile.get()))
    {
        setPage(m_page.get());
    }
    ~WebPreview() override { m_page.reset(); }

    QWebEngineProfile& profile() { return *m_profile; }

private:
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<WebOnlyPage> m_page;
};

} // namespace

extern "C" Q_DECL_EXPORT QWidget* clipnest_web_create_view(const QUrl& url, const QByteArray& userAgent,
                                                           Clipnest::PreviewEngines::WebCallbacks callbacks,
                                                           QWidget* parent)
{
    static const bool isPrepared = [] {
        // The browser engine will not start its sandbox for the root user; without this it would not start.
        if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // The engine needs a shared GL context. Asking for one at start would load GL into every idle program,
        // so it is made here, with the first page shown.
        if (!QOpenGLContext::globalShareContext()) {
            auto* shared = new QOpenGLContext(qApp);
            shared->create();
            qt_gl_set_global_share_context(shared);
        }
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return true;
    }();
    Q_UNUSED(isPrepared);
    auto* view = new WebPreview(parent);
    // A profile without a storage name keeps nothing on disk: no cookies, cache or history of previews.
    QWebEngineProfile& profile = view->profile();
    profile.setHttpUserAgent(QString::fromLatin1(userAgent));
    profile.setUrlRequestInterceptor(new WebOnly(&profile));
    profile.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    profile.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    profile.settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    view->setFocusPolicy(Qt::NoFocus);
    QObject::connect(view, &QWebEngineView::loadStarted, view, [started = callbacks.started] {
        if (started)
            started();
    });
    QObject::connect(view, &QWebEngineView::loadFinished, view, [view, finished = callbacks.finished](bool ok) {
        // The finished page does not keep the keyboard focus.
        view->clearFocus();
        if (finished)
            finished(ok);
    });
    if (isWebAddress(url))
        view->load(url);
    return view;
}

extern "C" Q_DECL_EXPORT void clipnest_web_stop(QWidget* view)
{
    if (auto* web = qobject_cast<QWebEngineView*>(view))
        web->stop();
}
