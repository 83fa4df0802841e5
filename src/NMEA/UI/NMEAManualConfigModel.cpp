/*
 * Turns typed text into a source candidate, tries that candidate on the link and hands it to the
 * stored action when saved. Both testing and saving go through candidate(), so unusable input
 * makes them return without effect. Fields and test state are announced by two separate signals,
 * and a setter emits both when its change can also affect whether a test may start. A test runs as
 * a coroutine that may outlive the model, and its outcome is kept in m_result, from which the
 * result texts are derived.
 */
#include "NMEA/UI/NMEAManualConfigModel.h"

#include "Core/Async.h"
#include "NMEA/Net/NMEAConnectionManager.h"
#include "NMEA/Model/NMEASourceText.h"

using namespace Qt::StringLiterals;

NMEAManualConfigModel::NMEAManualConfigModel(QObject *parent)
    : NMEAManualConfigModel(NMEAConnectionManager::shared(), NMEASourceUse::programAction(), parent)
{
}

NMEAManualConfigModel::NMEAManualConfigModel(NMEAConnectionManager &link, NMEASourceUse::Action use, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_use(std::move(use))
    , m_host(u"192.168.1.1"_s)
    , m_port(u"2000"_s)
{
}

void NMEAManualConfigModel::setInitial(const std::optional<NMEASourceCandidate> &initial, const QString &presetNote)
{
    // Kept so that a later reset() returns to this source rather than to the built-in values.
    m_initial = initial;
    m_presetNote = presetNote;
    reset();
}

void NMEAManualConfigModel::reset()
{
    m_transport = m_initial ? m_initial->transport : NMEATransport::UDP;
    m_host = m_initial ? m_initial->host : u"192.168.1.1"_s;
    m_port = m_initial ? QString::number(m_initial->port) : u"2000"_s;
    if (!m_testing)
        m_result.reset(); // a running test's result belongs to this presentation too
    // Both signals are needed: the fields changed, and canTest, which depends on them, is
    // announced through testChanged.
    Q_EMIT fieldsChanged();
    Q_EMIT testChanged();
}

void NMEAManualConfigModel::setTransportIndex(int index)
{
    // Any index other than TCP's counts as UDP, so an out-of-range value such as 7 or -1 selects
    // UDP.
    const NMEATransport transport = index == int(NMEATransport::TCP) ? NMEATransport::TCP : NMEATransport::UDP;
    if (m_transport == transport)
        return;
    m_transport = transport;
    // testChanged is not needed here, since the transport has no part in whether candidate()
    // yields a source.
    Q_EMIT fieldsChanged();
}

void NMEAManualConfigModel::setHost(const QString &host)
{
    if (m_host == host)
        return;
    m_host = host;
    Q_EMIT fieldsChanged();
    // canTest depends on the host through candidate() but notifies through testChanged, so a
    // button bound to it would go stale without this.
    Q_EMIT testChanged();
}

void NMEAManualConfigModel::setPort(const QString &port)
{
    if (m_port == port)
        return;
    m_port = port;
    Q_EMIT fieldsChanged();
    Q_EMIT testChanged();
}

QVariantList NMEAManualConfigModel::transportOptions()
{
    QVariantList options;
    for (const NMEATransport transport : NMEATransports::all())
        options.append(QVariantMap{{u"value"_s, int(transport)}, {u"label"_s, NMEATransports::label(transport)}});
    return options;
}

std::optional<NMEASourceCandidate> NMEAManualConfigModel::candidate() const
{
    const std::optional<quint16> port = NMEASourceText::port(m_port);
    // A view into m_host, copied by toString() below. A host made only of blanks ends up empty and
    // gives no candidate.
    const QStringView host = NMEASourceText::trimBlanks(m_host);
    if (!port || host.isEmpty())
        return std::nullopt;
    NMEASourceCandidate candidate;
    candidate.transport = m_transport;
    candidate.host = host.toString();
    candidate.port = *port;
    return candidate;
}

QString NMEAManualConfigModel::testLabel() const
{
    return m_testing ? u"Test en cours…"_s : u"Tester la connexion"_s;
}

QString NMEAManualConfigModel::resultTitle() const
{
    // A failure decides the title before `ok` is looked at. Without a failure, a result that is
    // not ok reads as "no data", as does the absence of any result, so the title means something
    // only while hasResult is true.
    if (m_result && m_result->failure) {
        switch (*m_result->failure) {
        case NMEATestFailure::Refused: return u"Connexion refusée"_s;
        case NMEATestFailure::HostNotFound: return u"Adresse introuvable"_s;
        case NMEATestFailure::NoAnswer: return u"Pas de réponse"_s;
        case NMEATestFailure::Unreachable: return u"Connexion impossible"_s;
        }
    }
    return resultOk() ? u"Connexion réussie"_s : u"Aucune donnée"_s;
}

QString NMEAManualConfigModel::resultFailure() const
{
    if (!m_result || !m_result->failure)
        return {};
    switch (*m_result->failure) {
    case NMEATestFailure::Refused:
        return m_testedAddress + u" refuse la connexion : rien n’y écoute sur ce port."_s;
    case NMEATestFailure::HostNotFound:
        return u"Le nom "_s + m_testedHost + u" ne correspond à aucune adresse."_s;
    case NMEATestFailure::NoAnswer:
        return m_testedAddress + u" n’a pas répondu pendant le test."_s;
    case NMEATestFailure::Unreachable:
        return m_testedAddress + u" n’est pas joignable depuis cet ordinateur."_s;
    }
    return {};
}

QString NMEAManualConfigModel::resultSymbol() const
{
    return resultOk() ? u"checkmark.seal"_s : u"xmark.seal"_s;
}

QString NMEAManualConfigModel::resultRate() const
{
    return m_result ? NMEASourceText::rate(m_result->messagesPerSecond) : QString();
}

QList<NMEAResultKindRow> NMEAManualConfigModel::resultKinds() const
{
    QList<NMEAResultKindRow> kinds;
    // Every kind gets a row even before a test has run; `received` is then false throughout.
    for (const NMEADataKind kind : NMEADataKinds::all())
        kinds.append({.label = NMEADataKinds::label(kind), .received = m_result && m_result->kinds.contains(kind)});
    return kinds;
}

void NMEAManualConfigModel::test()
{
    const std::optional<NMEASourceCandidate> source = candidate();
    if (!source || m_testing)
        return;
    m_testing = true;
    m_testedHost = source->host;
    m_testedAddress = source->host + u':' + QString::number(source->port);
    Q_EMIT testChanged();
    // The lambda captures nothing and takes its values as parameters, because a coroutine keeps
    // its parameters in its own frame, whereas captures would die with the temporary lambda. The
    // link is passed by reference and must outlive the test.
    Async::spawn([](QPointer<NMEAManualConfigModel> self, NMEAConnectionManager &link,
                    NMEASourceCandidate tested) -> QCoro::Task<> {
        const NMEATestResult result = co_await link.testConnection(tested, kTestDuration);
        // The model may have been destroyed while the test was awaited; the QPointer is then null
        // and the result is dropped.
        if (!self)
            co_return;
        self->m_result = result;
        self->m_testing = false;
        Q_EMIT self->testChanged();
    }(QPointer(this), m_link, *source));
}

void NMEAManualConfigModel::save()
{
    const std::optional<NMEASourceCandidate> source = candidate();
    if (!source)
        return;
    if (m_use)
        m_use(*source);
    // Emitted after the action has returned, and also when no action was given. Unusable fields
    // return earlier, so the sheet stays open.
    Q_EMIT saved();
}
