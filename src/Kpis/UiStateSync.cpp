/*
 * Keeps a map of texts with the time of each key's last change and carries it between memory and
 * the account's SyncDocument. set() changes memory and restarts a delayed save, which writes the
 * whole map into the document; pull() goes the other way, through read(), which skips entries
 * older than the local ones. setUser() replaces the document and bumps the generation, so that
 * saves and pulls begun for the earlier account drop their results. merge() works on two document
 * forms alone and touches no member.
 */
#include "Kpis/UiStateSync.h"

#include "Core/APIClient.h"
#include "Shared/CacheFile.h"
#include "Shared/SyncDocument.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <vector>

namespace {

/** The texts of a value that reads as a JSON list of texts; none otherwise. */
std::optional<std::vector<QString>> uiStateTextList(const UiStateSync::Values &values, const QString &key)
{
    const auto found = values.find(key);
    if (found == values.end() || !found->second)
        return std::nullopt;
    const std::optional<JSONValue> json = JSONValue::from(found->second->toUtf8());
    if (!json || !json->asArray())
        return std::nullopt;
    std::vector<QString> texts;
    for (const JSONValue &element : *json->asArray()) {
        std::optional<QString> text = element.asString();
        // One element that is not a text voids the whole list, so merge() leaves the key to the
        // stamps rather than joining part of a list.
        if (!text)
            return std::nullopt;
        texts.push_back(std::move(*text));
    }
    return texts;
}

} // namespace

UiStateSync::UiStateSync(Services services, QObject *parent)
    : QObject(parent)
    , m_client(services.client)
    , m_clock(services.clock)
    , m_cacheFolder(std::move(services.cacheFolder))
{
}

UiStateSync::~UiStateSync()
{
    m_save.cancel();
    if (m_poll)
        m_poll->cancel();
}

UiStateSync &UiStateSync::shared()
{
    static UiStateSync *instance =
        new UiStateSync(Services{APIClient::shared(), Clock::shared(), CacheFile::dataFolder(QStringLiteral("uistate"))});
    return *instance;
}

std::optional<QString> UiStateSync::value(const QString &key) const
{
    const auto found = m_values.find(key);
    return found == m_values.end() ? std::nullopt : found->second;
}

std::optional<JSONValue> UiStateSync::json(const QString &key) const
{
    const std::optional<QString> text = value(key);
    return text ? JSONValue::from(text->toUtf8()) : std::nullopt;
}

void UiStateSync::setJSON(const QString &key, const JSONValue &value)
{
    // data() writes "null" for a tree that holds a non-finite number
    set(key, QString::fromUtf8(value.data()));
}

bool UiStateSync::flag(const QString &key, bool fallback) const
{
    const std::optional<QString> text = value(key);
    return text ? *text == u"1" : fallback;
}

void UiStateSync::set(const QString &key, const std::optional<QString> &value)
{
    // value() gives none for an absent and for a cleared key alike, so clearing a key that was
    // never set creates no entry and no stamp.
    if (this->value(key) == value)
        return;
    // Both maps are filled before either signal goes out, so a slot sees the new text with its own
    // stamp.
    m_values[key] = value;
    m_stamps[key] = double(m_clock.epochMs());
    Q_EMIT valuesChanged();
    Q_EMIT stampsChanged();
    scheduleSave();
}

void UiStateSync::setUser(const std::optional<QString> &userId)
{
    if (m_userId == userId)
        return;
    // Has to come before cancelSave(), which lowers the flag, and before the maps are cleared,
    // since documentJSON() reads them.
    if (m_saveWaiting && m_document)
        m_document->keep(documentJSON()); // the account let go keeps its last change, sent by its next pull
    cancelSave();
    // Outdates the tickets of saves and pulls still waiting. Testing m_document alone would not
    // do, as the next account's document may be in place when they wake.
    m_generation.bump();
    m_document.reset();
    m_userId = userId;
    const Values before = m_values;
    const Stamps stampsBefore = m_stamps;
    m_values.clear();
    m_stamps.clear();
    if (userId) {
        m_document = std::make_unique<SyncDocument>(kKind, m_client, m_cacheFolder + u'/' + CacheFile::safeName(*userId));
        m_document->setMerge(&UiStateSync::merge);
        read(m_document->json());
    }
    if (m_stamps != stampsBefore)
        Q_EMIT stampsChanged();
    // Compared with the state before the switch, so moving between accounts with equal values does
    // not raise the revision.
    if (m_values != before) {
        Q_EMIT valuesChanged();
        ++m_appliedRevision;
        Q_EMIT appliedRevisionChanged();
    }
}

void UiStateSync::reset()
{
    if (m_poll) {
        m_poll->cancel();
        // Emptied as well as cancelled, because start() does nothing while m_poll holds a token.
        m_poll.reset();
    }
    setUser(std::nullopt);
}

void UiStateSync::cancelSave()
{
    m_saveWaiting = false;
    m_save.cancel();
    m_save = CancelToken();
}

void UiStateSync::scheduleSave()
{
    // Each change drops the wait of the one before: changes at 0, 1 and 2 s lead to one save at
    // 3.5 s.
    cancelSave();
    if (!m_document)
        return; // nobody signed in: the change has no account to go to
    m_saveWaiting = true;
    Async::spawn(saveLater(m_save, m_generation.ticket()));
}

QCoro::Task<> UiStateSync::saveLater(CancelToken cancel, Generation::Ticket ticket)
{
    const QPointer<UiStateSync> self(this);
    co_await m_clock.sleep(kSaveDelay, cancel);
    // self is tested first, because the generation and the document are members of an object that
    // may be gone after the sleep.
    if (!self || cancel.isCancelled() || !m_generation.isCurrent(ticket) || !m_document)
        co_return;
    m_saveWaiting = false;
    // The document is built now, not when the save was scheduled, so it holds the maps as they
    // stand at this moment.
    m_document->save(documentJSON());
}

void UiStateSync::start()
{
    if (m_poll)
        return;
    m_poll = CancelToken();
    Async::spawn(polling(*m_poll));
}

QCoro::Task<> UiStateSync::polling(CancelToken cancel)
{
    const QPointer<UiStateSync> self(this);
    Clock &clock = m_clock;
    while (!cancel.isCancelled()) {
        if (!self)
            co_return;
        co_await pull();
        if (!self || cancel.isCancelled())
            co_return;
        co_await clock.sleep(kPollInterval, cancel);
    }
}

QCoro::Task<> UiStateSync::pull()
{
    if (!m_document)
        co_return;
    const QPointer<UiStateSync> self(this);
    const Generation::Ticket ticket = m_generation.ticket();
    co_await m_document->pull();
    // Another account's document may be in place by now: what this one brought is not its.
    if (!self || !m_generation.isCurrent(ticket) || !m_document)
        co_return;
    // Taken after the wait, so a set() made during the request is not counted as a change the pull
    // brought.
    const Values before = m_values;
    read(m_document->json());
    if (m_values != before) {
        ++m_appliedRevision;
        Q_EMIT appliedRevisionChanged();
    }
}

void UiStateSync::read(const std::optional<JSONValue> &json)
{
    const std::optional<Parsed> parsed = parse(json);
    if (!parsed)
        return;
    bool valuesMoved = false;
    bool stampsMoved = false;
    // Only keys in the document are visited; a local key it lacks stays as it is.
    for (const auto &[key, value] : parsed->values) {
        const double stamp = parsed->stamps.at(key);
        const auto local = m_stamps.find(key);
        // An unknown key counts as stamped -1, so a document stamp of 0 is adopted. On equal
        // stamps the document wins: against a local 500, 500 is taken and 499 skipped. The union
        // of chart terms relies on this, since merge() can change that text without raising its
        // stamp.
        if (local != m_stamps.end() ? local->second > stamp : -1 > stamp)
            continue;
        const auto held = m_values.find(key);
        if (held == m_values.end() || held->second != value) {
            m_values[key] = value;
            valuesMoved = true;
        }
        if (local == m_stamps.end() || local->second != stamp) {
            m_stamps[key] = stamp;
            stampsMoved = true;
        }
    }
    if (valuesMoved)
        Q_EMIT valuesChanged();
    if (stampsMoved)
        Q_EMIT stampsChanged();
}

std::optional<UiStateSync::Parsed> UiStateSync::parse(const std::optional<JSONValue> &json)
{
    if (!json)
        return std::nullopt;
    const JSONValue *values = (*json)[u"values"];
    const JSONValue *stamps = (*json)[u"stamps"];
    if (!values || !stamps || !values->asObject() || !stamps->asObject())
        return std::nullopt;
    Parsed parsed;
    for (const auto &[key, value] : *values->asObject()) {
        const JSONValue *stamp = (*stamps)[key];
        const std::optional<double> time = stamp ? stamp->asDouble() : std::nullopt;
        // An entry without a numeric stamp cannot be ordered against another copy and is left out.
        if (!time)
            continue;
        if (value.isNull())
            parsed.values.emplace(key, std::nullopt);
        else if (std::optional<QString> text = value.asString())
            parsed.values.emplace(key, std::move(text));
        else
            continue;
        // Reached only when the value was taken too, so both maps hold the same keys and callers
        // can use at() on the stamps.
        parsed.stamps.emplace(key, *time);
    }
    return parsed;
}

JSONValue UiStateSync::merge(const JSONValue &local, const JSONValue &remote)
{
    const std::optional<Parsed> mine = parse(local);
    if (!mine)
        return remote;
    const std::optional<Parsed> theirs = parse(remote);
    if (!theirs)
        return local;
    // Starting from the server's copy keeps the keys that only it has.
    Parsed result = *theirs;
    for (const auto &[key, value] : mine->values) {
        const double stamp = mine->stamps.at(key);
        const auto held = result.stamps.find(key);
        // Here a tie goes to the local side: 500 against 500 keeps the local text, 499 against 500
        // the server's. A cleared key competes in the same way, so a newer clearing beats an older
        // text.
        if (stamp >= (held == result.stamps.end() ? -1 : held->second)) {
            result.values[key] = value;
            result.stamps[key] = stamp;
        }
    }
    // Accepting the terms on either device accepts them everywhere, whichever change is newer.
    const std::optional<std::vector<QString>> localTerms = uiStateTextList(mine->values, kChartTermsKey);
    const std::optional<std::vector<QString>> remoteTerms = uiStateTextList(theirs->values, kChartTermsKey);
    // When either side is absent, cleared or not a list of texts, the choice made by stamp above
    // stands.
    if (localTerms && remoteTerms) {
        std::vector<QString> terms = *localTerms;
        terms.insert(terms.end(), remoteTerms->begin(), remoteTerms->end());
        // Sorted because unique() removes only neighbouring duplicates: a, b joined with b, c
        // becomes a, b, c. The order also makes the text the same whichever side was local.
        std::sort(terms.begin(), terms.end());
        terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
        JSONValue::Array list(terms.begin(), terms.end());
        // Only the text is replaced; the stamp stays the one chosen in the loop above.
        result.values[kChartTermsKey] = QString::fromUtf8(JSONValue(std::move(list)).data());
    }
    return documentForm(result.values, result.stamps);
}

JSONValue UiStateSync::documentForm(const Values &values, const Stamps &stamps)
{
    JSONValue::Object texts;
    JSONValue::Object times;
    for (const auto &[key, value] : values) {
        // A cleared key is written as null rather than omitted, as parse() turns null back into a
        // cleared key.
        texts.emplace(key, value ? JSONValue(*value) : JSONValue());
        const auto stamp = stamps.find(key);
        // A value without a stamp is written with 0, since parse() would drop an entry that has
        // none.
        times.emplace(key, JSONValue(stamp == stamps.end() ? 0.0 : stamp->second));
    }
    JSONValue::Object form;
    form.emplace(QStringLiteral("values"), JSONValue(std::move(texts)));
    form.emplace(QStringLiteral("stamps"), JSONValue(std::move(times)));
    return JSONValue(std::move(form));
}
