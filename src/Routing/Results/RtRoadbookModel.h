#pragma once

#include "Core/AtomicFile.h"
#include "Design/FileDialogs.h"
#include "Design/FileExport.h"
#include "Routing/Results/RtRoadbook.h"
#include "Routing/Wire/RoutingResult.h"
#include "Routing/Store/RoutingModel.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class RtObserver;

/**
 * The roadbook sheet of the store's selected route: one row per isochrone step, sixteen columns
 * as a table, or one expandable row each as a list, whichever the sheet's own width asks for
 * (`width`, regular from 700 points). It follows the store's selected route and isochrone
 * interval while `active`. "CSV" offers the whole route (one line per point) through the save
 * panel, then makes and writes the text on the thread pool; the export and the opened rows are the model's, so a
 * switch between table and list keeps them. A write that fails says so; a cancelled panel says
 * nothing. It reads the store and never writes it. Main thread.
 */
class RtRoadbookModel : public QAbstractTableModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the routing screen over its store.")
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool hasRoute READ hasRoute NOTIFY rowsChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY rowsChanged)
    Q_PROPERTY(int count READ count NOTIFY rowsChanged)
    Q_PROPERTY(QStringList headers READ headers CONSTANT)
    /** The widest text of each column, in characters. */
    Q_PROPERTY(QList<int> columnChars READ columnChars NOTIFY rowsChanged)
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(bool regular READ regular NOTIFY widthChanged)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportChanged)
    Q_PROPERTY(QString exportError READ exportError NOTIFY exportChanged)

public:
    enum Role {
        CellColorRole = Qt::UserRole + 1,
        ElapsedRole,
        DateRole,
        BarColorRole,
        LineRole,
        FiguresRole,
        DetailsRole,
        ExpandedRole,
    };

    static inline const QString kTitle = QStringLiteral("Roadbook");
    static inline const QString kSaveTitle = QStringLiteral("Exporter le roadbook");
    static inline const QString kWriteFailedText = AtomicFile::kUserFileFailedText;

    struct Services
    {
        FileDialogs::SaveOne saveFile;
        /** Writes a saved document whole; false when it could not be written. Called on the thread pool. */
        FileExport::Writer writeFile;
    };

    RtRoadbookModel(RoutingModel &store, Services services, QObject *parent = nullptr);
    ~RtRoadbookModel() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);
    [[nodiscard]] bool hasRoute() const { return m_route != nullptr; }
    [[nodiscard]] QString title() const { return kTitle; }
    [[nodiscard]] QString subtitle() const { return RtRoadbook::subtitle(m_interval, qsizetype(m_markers.size())); }
    [[nodiscard]] int count() const { return int(m_markers.size()); }
    [[nodiscard]] QStringList headers() const { return RtRoadbook::headers(); }
    [[nodiscard]] QList<int> columnChars() const { return m_columnChars; }
    [[nodiscard]] double width() const { return m_width; }
    void setWidth(double width);
    [[nodiscard]] bool regular() const;
    [[nodiscard]] bool exporting() const { return m_exporting; }
    [[nodiscard]] QString exportError() const { return m_exportError; }
    [[nodiscard]] int interval() const { return m_interval; }
    [[nodiscard]] const std::vector<RtRouteTimeMarker> &markers() const { return m_markers; }

    /** Offers the route's CSV through the save panel; nothing while an export is under way or without a route. */
    Q_INVOKABLE void exportCsv();
    Q_INVOKABLE void dismissError();
    /** Opens or closes a list row; the rows close again when they change. */
    Q_INVOKABLE void toggleExpanded(int row);

Q_SIGNALS:
    void activeChanged();
    void rowsChanged();
    void widthChanged();
    void exportChanged();

private:
    void rebuild();
    void setExport(bool exporting, const QString &error);
    const std::array<RtRoadbook::Cell, RtRoadbook::kColumnCount> &rowCells(int row) const;

    RoutingModel &m_store;
    Services m_services;
    std::unique_ptr<RtObserver> m_observer;
    bool m_active = false;
    /** Shared with an export's worker, which makes the text from it. */
    std::shared_ptr<const RtOptimizedRoute> m_route;
    int m_interval = 0;
    std::vector<RtRouteTimeMarker> m_markers;
    QList<int> m_columnChars;
    QSet<int> m_expanded;
    double m_width = 0;
    bool m_exporting = false;
    QString m_exportError;
    // the texts of the row asked last: a row's cells and roles are asked one after another
    mutable int m_cachedRow = -1;
    mutable std::array<RtRoadbook::Cell, RtRoadbook::kColumnCount> m_cachedCells;
    mutable int m_cachedListRow = -1;
    mutable RtRoadbook::ListRow m_cachedList;
};
