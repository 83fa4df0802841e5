/*
 * Declares a list model that owns its copy of the sources and keeps the recommended one by id
 * rather than by row.
 */
#pragma once

#include "NMEA/Model/NMEASourceCandidate.h"

#include <QtCore/QAbstractListModel>

#include <optional>
#include <vector>

/** The rows of found sources, formatted for NMEASourceRow; the first TCP source is recommended. Main thread. */
class NMEASourceListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    /* Starts above Qt::UserRole to stay clear of Qt's built-in roles. */
    enum Role { SourceIdRole = Qt::UserRole + 1, TransportRole, AddressRole, RateRole, KindsRole, MakerRole, RecommendedRole };

    explicit NMEASourceListModel(QObject *parent = nullptr);

    void setSources(std::vector<NMEASourceCandidate> sources);
    /* The reference shows the current rows; element references do not survive a setSources() that
       changes the list. */
    [[nodiscard]] const std::vector<NMEASourceCandidate> &sources() const { return m_sources; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<NMEASourceCandidate> m_sources;
    std::optional<QString> m_recommended;
};
