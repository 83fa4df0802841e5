/*
 * Keeps in one QObject the open, collapsed and export flags of the screen, with the GPX document
 * that is waiting to be saved. Values come in through setters and reach the views through notify
 * signals; nothing is computed or stored on disk here. QML can write the flags but only read the
 * three GPX properties, which C++ code fills together through setGpx(). At the start the dialogs
 * are closed, neither panel is collapsed and no document waits.
 */
#pragma once

#include "Routing/RoutingTextFile.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

/**
 * The routing screen's panel and dialog flags, shared by its layouts, sheets and dialogs and by
 * the result views: each a property whose setter notifies only a change. Main thread only.
 */
class RoutingScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the routing screen owns its state")
    Q_PROPERTY(bool comparisonOpen READ comparisonOpen WRITE setComparisonOpen NOTIFY comparisonOpenChanged)
    Q_PROPERTY(bool roadbookOpen READ roadbookOpen WRITE setRoadbookOpen NOTIFY roadbookOpenChanged)
    /** The preference sheet's page ("sails", "polar", "weatherModels"); empty when closed. */
    Q_PROPERTY(QString preferences READ preferences WRITE setPreferences NOTIFY preferencesChanged)
    Q_PROPERTY(bool windyInstallOpen READ windyInstallOpen WRITE setWindyInstallOpen NOTIFY windyInstallOpenChanged)
    Q_PROPERTY(bool hasGpxDocument READ hasGpxDocument NOTIFY gpxDocumentChanged)
    Q_PROPERTY(QString gpxFileName READ gpxFileName NOTIFY gpxDocumentChanged)
    Q_PROPERTY(int gpxPointCount READ gpxPointCount NOTIFY gpxDocumentChanged)
    Q_PROPERTY(bool exportingGpx READ exportingGpx WRITE setExportingGpx NOTIFY exportingGpxChanged)
    Q_PROPERTY(bool listCollapsed READ listCollapsed WRITE setListCollapsed NOTIFY listCollapsedChanged)
    Q_PROPERTY(bool analysisCollapsed READ analysisCollapsed WRITE setAnalysisCollapsed NOTIFY analysisCollapsedChanged)

public:
    explicit RoutingScreenState(QObject *parent = nullptr);

    [[nodiscard]] bool comparisonOpen() const { return m_comparisonOpen; }
    void setComparisonOpen(bool open);
    [[nodiscard]] bool roadbookOpen() const { return m_roadbookOpen; }
    void setRoadbookOpen(bool open);
    /* A reference to the member: copy it to keep the old page across a call to setPreferences(). */
    [[nodiscard]] const QString &preferences() const { return m_preferences; }
    void setPreferences(const QString &page);
    [[nodiscard]] bool windyInstallOpen() const { return m_windyInstallOpen; }
    void setWindyInstallOpen(bool open);
    /* Not a property, so QML learns only whether a document exists, while C++ code reads its
       content here. The reference follows the member and shows the new document after the next
       setGpx(). */
    [[nodiscard]] const std::optional<RoutingTextFile> &gpxDocument() const { return m_gpxDocument; }
    /* Derived from the optional, so it cannot disagree with the document held. */
    [[nodiscard]] bool hasGpxDocument() const { return m_gpxDocument.has_value(); }
    [[nodiscard]] const QString &gpxFileName() const { return m_gpxFileName; }
    [[nodiscard]] int gpxPointCount() const { return m_gpxPointCount; }
    /** The document waiting for the save panel, its proposed name and its route points. */
    void setGpx(std::optional<RoutingTextFile> document, const QString &fileName, int pointCount);
    [[nodiscard]] bool exportingGpx() const { return m_exportingGpx; }
    void setExportingGpx(bool exporting);
    [[nodiscard]] bool listCollapsed() const { return m_listCollapsed; }
    void setListCollapsed(bool collapsed);
    [[nodiscard]] bool analysisCollapsed() const { return m_analysisCollapsed; }
    void setAnalysisCollapsed(bool collapsed);

Q_SIGNALS:
    void comparisonOpenChanged();
    void roadbookOpenChanged();
    void preferencesChanged();
    void windyInstallOpenChanged();
    /* Notifies for hasGpxDocument, gpxFileName and gpxPointCount at once, so it must go out after
       all three are stored. */
    void gpxDocumentChanged();
    void exportingGpxChanged();
    void listCollapsedChanged();
    void analysisCollapsedChanged();

private:
    bool m_comparisonOpen = false;
    bool m_roadbookOpen = false;
    /* The empty default is the closed state; there is no separate open flag to keep in step. */
    QString m_preferences;
    bool m_windyInstallOpen = false;
    /* The name and count below describe this document and change only along with it, in setGpx(). */
    std::optional<RoutingTextFile> m_gpxDocument;
    QString m_gpxFileName;
    int m_gpxPointCount = 0;
    bool m_exportingGpx = false;
    bool m_listCollapsed = false;
    bool m_analysisCollapsed = false;
};
