/*
 * Takes a form of six texts through reading, editing and saving, keeping the edited texts apart
 * from the last ones the server sent so that a difference between them can enable the save.
 * Setting the vessel id clears both copies and starts a read. The two coroutines carry the
 * generation they started with and apply their reply only while it is still current. A change of
 * the texts, typed or adopted, raises the revision and emits both identityChanged and
 * stateChanged.
 */
#include "Settings/VesselIdentityFormModel.h"

#include "Account/AuthStore.h"
#include "Auth/AuthForms.h"
#include "Core/APIClient.h"
#include "Core/Async.h"
#include "Settings/AccountRules.h"

#include <QtCore/QPointer>

#include <array>

namespace {

struct IdentityField
{
    const char16_t *label;
    const char16_t *placeholder;
    int limit;
    QString VesselIdentity::*member;
};

// A row's position is the index that text() and setText() take and the order fields() reports, so
// moving a row moves its label, limit and member together. The size is fixed at six: a row left
// out would hold a null member pointer, which trimmed() would then follow.
const std::array<IdentityField, 6> kIdentityFields{{
    {u"Immatriculation", u"LR 123456", 40, &VesselIdentity::registration},
    {u"Indicatif radio", u"FAB1234", 20, &VesselIdentity::callSign},
    {u"Port d’attache", u"La Rochelle", 80, &VesselIdentity::homePort},
    {u"Pavillon", u"France", 40, &VesselIdentity::flag},
    {u"Type", u"Voilier, monocoque", 80, &VesselIdentity::vesselType},
    {u"Longueur (m)", u"11,2", 10, &VesselIdentity::lengthM},
}};

} // namespace

VesselIdentityFormModel::VesselIdentityFormModel(QObject *parent)
    : VesselIdentityFormModel(APIClient::shared(), parent)
{
}

VesselIdentityFormModel::VesselIdentityFormModel(APIClient &client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
}

void VesselIdentityFormModel::setVesselId(const QString &vesselId)
{
    if (m_vesselId == vesselId)
        return;
    m_vesselId = vesselId;
    // Raised before the new read starts, so that replies still on their way no longer match. Going
    // from A to B and back to A drops the first reply for A too, which comparing ids alone would
    // not do.
    ++m_generation;
    m_identity = {};
    m_saved = {};
    m_feedback.reset();
    // A save under way for the former vessel will return without touching the flags, so this one
    // has to be cleared here.
    m_saving = false;
    Q_EMIT vesselIdChanged();
    adopt({});
    load();
}

QList<VesselIdentityField> VesselIdentityFormModel::fields()
{
    QList<VesselIdentityField> out;
    for (const IdentityField &field : kIdentityFields)
        out.push_back({.label = QString::fromUtf16(field.label),
                       .placeholder = QString::fromUtf16(field.placeholder),
                       .limit = field.limit});
    return out;
}

bool VesselIdentityFormModel::canSave() const
{
    // Compares the trimmed texts, since those are what save() sends: a space typed after a saved
    // "France" does not enable the save.
    return !m_loading && m_loadError.isEmpty() && !m_saving && !(trimmed() == m_saved);
}

VesselIdentity VesselIdentityFormModel::trimmed() const
{
    VesselIdentity out = m_identity;
    for (const IdentityField &field : kIdentityFields)
        out.*field.member = AuthForms::trimSpacesAndTabs(out.*field.member);
    return out;
}

QString VesselIdentityFormModel::text(int index) const
{
    if (index < 0 || index >= int(kIdentityFields.size()))
        return {};
    return m_identity.*kIdentityFields[size_t(index)].member;
}

QString VesselIdentityFormModel::setText(int index, const QString &text)
{
    if (index < 0 || index >= int(kIdentityFields.size()))
        return {};
    const IdentityField &field = kIdentityFields[size_t(index)];
    const QString kept = AccountRules::firstCharacters(text, field.limit);
    // With a limit of 20, a 21st character typed at the end is cut, the kept text equals the
    // stored one and no signal goes out. The return value is then the caller's only way to learn
    // that its text was shortened.
    if (m_identity.*field.member != kept) {
        m_identity.*field.member = kept;
        m_feedback.reset();
        ++m_revision;
        Q_EMIT identityChanged();
        Q_EMIT stateChanged();
    }
    return kept;
}

void VesselIdentityFormModel::load()
{
    if (m_vesselId.isEmpty())
        return;
    m_loading = true;
    m_loadError.clear();
    Q_EMIT stateChanged();
    Async::spawn(runLoad(m_vesselId, m_generation));
}

QCoro::Task<> VesselIdentityFormModel::runLoad(QString vesselId, quint64 generation)
{
    // The object may be destroyed while the request is awaited. The test after it checks self
    // first, because reading m_generation from a destroyed object would be undefined.
    const QPointer<VesselIdentityFormModel> self(this);
    std::optional<VesselIdentity> read;
    QString error;
    try {
        read = co_await m_client.vesselIdentity(vesselId);
    } catch (...) {
        error = AuthStore::describe(std::current_exception());
    }
    if (!self || generation != m_generation)
        co_return; // the page is gone or shows another vessel
    if (read) {
        m_saved = *read;
        adopt(*read);
    }
    // Empty after a successful read, which canSave() requires. After a failure the message blocks
    // saving until a later load succeeds.
    m_loadError = error;
    m_loading = false;
    Q_EMIT stateChanged();
}

void VesselIdentityFormModel::save()
{
    if (!canSave())
        return;
    m_saving = true;
    m_feedback.reset();
    Q_EMIT stateChanged();
    Async::spawn(runSave(m_vesselId, trimmed(), m_generation));
}

QCoro::Task<> VesselIdentityFormModel::runSave(QString vesselId, VesselIdentity identity, quint64 generation)
{
    // The save goes on when the page is left: the next visit reads the stored identity.
    const QPointer<VesselIdentityFormModel> self(this);
    APIClient &client = m_client;
    std::optional<VesselIdentity> stored;
    QString error;
    try {
        stored = co_await client.putVesselIdentity(vesselId, identity);
    } catch (...) {
        error = AuthStore::describe(std::current_exception());
    }
    if (!self || generation != m_generation)
        co_return;
    if (stored) {
        m_saved = *stored;
        adopt(*stored);
        m_feedback = std::pair{true, kSavedText};
    } else {
        // Neither m_identity nor m_saved changes on a failure, so the edits stay in the form and
        // can be sent again.
        m_feedback = std::pair{false, error};
    }
    m_saving = false;
    Q_EMIT stateChanged();
}

void VesselIdentityFormModel::adopt(const VesselIdentity &identity)
{
    m_identity = identity;
    ++m_revision;
    Q_EMIT identityChanged();
    Q_EMIT stateChanged();
}
