import QtQuick
import QtWebEngine

// The one web view of a map engine: it reports navigations, loads and the end of its content
// process to the engine, which decides and answers.
WebEngineView {
    id: view

    required property QtObject engine

    backgroundColor: "transparent"

    onNavigationRequested: request => {
        const linked = request.navigationType === WebEngineNavigationRequest.LinkClickedNavigation
        if (!view.engine.decideNavigation(request.url, linked, request.isMainFrame))
            request.reject()
    }
    onLoadingChanged: loadingInfo => {
        if (loadingInfo.status === WebEngineView.LoadStartedStatus)
            view.engine.pageLoadStarted(loadingInfo.url)
    }
    onRenderProcessTerminated: view.engine.pageProcessEnded()
}
