/*
 * Serves a vector of sources as a flat, read-only list with one role per displayed text. Contents
 * change only as a whole, through setSources, which also works out the recommended id that data()
 * compares each row with.
 */
#include "NMEA/UI/NMEASourceListModel.h"

#include "NMEA/Model/NMEASourceText.h"

NMEASourceListModel::NMEASourceListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void NMEASourceListModel::setSources(std::vector<NMEASourceCandidate> sources)
{
    // An identical list causes no reset, which would make the views rebuild their rows.
    if (sources == m_sources)
        return;
    beginResetModel();
    m_sources = std::move(sources);
    // Computed from the member, as the parameter has been moved from, and before the reset ends,
    // when views start reading again.
    m_recommended = NMEASourceText::recommendedId(m_sources);
    endResetModel();
}

int NMEASourceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_sources.size());
}

QVariant NMEASourceListModel::data(const QModelIndex &index, int role) const
{
    // Also checks the row against rowCount(), so the indexing below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const NMEASourceCandidate &source = m_sources[size_t(index.row())];
    switch (role) {
    case SourceIdRole: return source.id();
    case TransportRole: return NMEATransports::label(source.transport);
    case AddressRole: return source.addressLabel();
    case RateRole: return NMEASourceText::rate(source.messagesPerSecond);
    case KindsRole: return NMEASourceText::kindsLine(source.dataKinds);
    case MakerRole: return NMEASourceText::makerLine(source.likelyManufacturer);
    // With no recommendation the optional is empty and compares unequal to every id.
    case RecommendedRole: return m_recommended == source.id();
    }
    return {};
}

QHash<int, QByteArray> NMEASourceListModel::roleNames() const
{
    return {{SourceIdRole, "sourceId"}, {TransportRole, "transport"}, {AddressRole, "address"}, {RateRole, "rate"},
            {KindsRole, "kinds"},       {MakerRole, "maker"},         {RecommendedRole, "recommended"}};
}
