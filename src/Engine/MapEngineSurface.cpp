// The web content of an engine: a page without a view, or a QML web view, both speaking to the
// engine over the same web channel.

#include "Engine/MapEngine.h"
#include "Engine/MapEngineBridge.h"

#include <QtCore/QLoggingCategory>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlProperty>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWebChannel/QQmlWebChannel>
#include <QtWebEngineCore/QWebEngineLoadingInfo>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineQuick/QQuickWebEngineProfile>

Q_LOGGING_CATEGORY(lcMapEngine, "pelorinlink.engine")

namespace {

/** A page that asks its engine before any navigation. */
class MapEnginePage : public QWebEnginePage
{
public:
    explicit MapEnginePage(MapEngine *engine)
        : QWebEnginePage(engine)
        , m_engine(engine)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        return m_engine->decideNavigation(url, type == NavigationTypeLinkClicked, isMainFrame);
    }

private:
    MapEngine *m_engine;
};

} // namespace

void MapEngine::createSurface(QQmlEngine *qmlEngine)
{
    m_bridge = new MapEngineBridge(this);
    m_channel = new QQmlWebChannel(this);
    m_channel->registerObject(QStringLiteral("bridge"), m_bridge);
    if (m_surface == Surface::Page) {
        auto *page = new MapEnginePage(this);
        // on the profile, whose interceptor also sees the page's workers
        if (m_origin.authorizer)
            page->profile()->setUrlRequestInterceptor(m_origin.authorizer);
        page->setWebChannel(m_channel);
        page->setBackgroundColor(Qt::transparent);
        connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
            if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
                pageLoadStarted(info.url());
        });
        connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] { pageProcessEnded(); });
        m_page = page;
        return;
    }
    m_qmlEngine = qmlEngine;
    if (!qmlEngine) {
        qCWarning(lcMapEngine) << "map engine" << m_name << "has no QML engine for its view";
        return;
    }
    // Every view shares the default profile: it carries the origin's authorisation.
    if (m_origin.authorizer)
        QQuickWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(m_origin.authorizer);
    createView();
}

void MapEngine::createView()
{
    if (!m_qmlEngine)
        return;
    QQmlComponent component(m_qmlEngine, QUrl(QStringLiteral("qrc:/PelorinLink/Engine/qml/EngineWebView.qml")));
    QObject *object = component.createWithInitialProperties({{QStringLiteral("engine"), QVariant::fromValue(this)}});
    m_view = qobject_cast<QQuickItem *>(object);
    if (!m_view) {
        qCWarning(lcMapEngine) << component.errors();
        delete object;
        return;
    }
    QQmlEngine::setObjectOwnership(m_view, QQmlEngine::CppOwnership);
    m_view->setProperty("webChannel", QVariant::fromValue(m_channel));
    // shown: in a window, its own flag and every parent's visible (visibleChanged follows them all)
    connect(m_view, &QQuickItem::visibleChanged, this, &MapEngine::viewShownChanged);
    connect(m_view, &QQuickItem::windowChanged, this, &MapEngine::viewShownChanged);
    if (m_host)
        place(m_host);
    Q_EMIT webViewChanged();
}

void MapEngine::place(QQuickItem *container)
{
    if (!container || m_surface != Surface::View)
        return;
    if (m_host != container) {
        if (m_host)
            disconnect(m_host, nullptr, this, nullptr);
        m_host = container;
        // a resting engine has no view: the container says when it is shown again
        connect(container, &QQuickItem::visibleChanged, this, &MapEngine::viewShownChanged);
        connect(container, &QQuickItem::windowChanged, this, &MapEngine::viewShownChanged);
    }
    if (m_view && m_view->parentItem() != container) {
        m_view->setParentItem(container);
        QQmlProperty(m_view, QStringLiteral("anchors.fill"), qmlContext(m_view)).write(QVariant::fromValue(container));
    }
    viewShownChanged();
}


void MapEngine::loadPage()
{
    if (m_page)
        m_page->load(m_origin.page);
    else if (m_view)
        m_view->setProperty("url", m_origin.page);
}

void MapEngine::reloadPage()
{
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Reload);
    else if (m_view)
        QMetaObject::invokeMethod(m_view, "reload");
}

QQuickItem *MapEngine::webView() const
{
    return m_view;
}

QWebEnginePage *MapEngine::page() const
{
    return m_page;
}
