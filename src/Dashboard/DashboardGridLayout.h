#pragma once

#include "Dashboard/CardPosition.h"
#include "Dashboard/DashboardRules.h"

#include <QtCore/QObject>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

/**
 * The layout behind the dashboard grid view: where each instrument of a page is drawn for a
 * column count and a page area, and the preview of a drag or resize under way, which a release
 * hands back as the new place when it differs. The tiles read their rectangles by id, so a
 * preview moves them without making them again. Main thread.
 */
class DashboardGridLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList instruments READ instruments WRITE setInstruments NOTIFY instrumentsChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
    Q_PROPERTY(QSizeF viewport READ viewport WRITE setViewport NOTIFY viewportChanged)
    Q_PROPERTY(double contentHeight READ contentHeight NOTIFY placementChanged)
    Q_PROPERTY(QString previewId READ previewId NOTIFY placementChanged)
    Q_PROPERTY(int revision READ revision NOTIFY placementChanged)

public:
    explicit DashboardGridLayout(QObject *parent = nullptr);

    [[nodiscard]] QVariantList instruments() const { return m_instruments; }
    void setInstruments(const QVariantList &instruments);
    [[nodiscard]] int columns() const { return m_columns; }
    void setColumns(int columns);
    [[nodiscard]] QSizeF viewport() const { return m_viewport; }
    void setViewport(QSizeF viewport);
    [[nodiscard]] double contentHeight() const;
    [[nodiscard]] QString previewId() const { return m_preview ? m_previewId : QString(); }
    /** Bumped at each change of what is drawn where. */
    [[nodiscard]] int revision() const { return m_revision; }

    /** The placement without the preview. */
    [[nodiscard]] const DashboardRules::Placement &placed() const { return m_placed; }
    [[nodiscard]] std::optional<CardPosition> preview() const { return m_preview; }

    /** The rectangle the instrument is drawn in now; empty when it has no place. */
    Q_INVOKABLE QRectF rectOf(const QString &id) const;
    /** Follows a drag of the tile by `dx`, `dy` points from where it lies. */
    Q_INVOKABLE void dragTo(const QString &id, double dx, double dy);
    /** Follows a drag of the tile's resize handle by `dx`, `dy` points. */
    Q_INVOKABLE void resizeTo(const QString &id, double dx, double dy);
    /**
     * Ends the gesture: the preview's place as {x, y, w, h} when it differs from where the
     * instrument lies, else an empty map; the preview goes in every case.
     */
    Q_INVOKABLE QVariantMap release(const QString &id);
    /** The instrument at its kind's default size, dials with automatic height, as stored fields. */
    Q_INVOKABLE QVariantMap withDefaultSize(const QVariantMap &instrument) const;

Q_SIGNALS:
    void instrumentsChanged();
    void columnsChanged();
    void viewportChanged();
    void placementChanged();

private:
    void relayout();
    void setPreview(const QString &id, std::optional<CardPosition> preview);
    [[nodiscard]] QSizeF pitch() const;

    QVariantList m_instruments;
    int m_columns = 6;
    QSizeF m_viewport;
    DashboardRules::Placement m_placed;
    int m_rows = 4;
    QSizeF m_cell;
    QString m_previewId;
    std::optional<CardPosition> m_preview;
    int m_revision = 0;
};
