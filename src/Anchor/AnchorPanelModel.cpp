#include "Anchor/AnchorPanelModel.h"

#include "Anchor/AnchorText.h"
#include "Anchor/AnchorWatch.h"
#include "Anchor/AnchorWatchRules.h"
#include "Core/Clock.h"
#include "Design/Theme.h"
#include "Shared/PreferencesStore.h"

#include <QtGui/QClipboard>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {

QVariantList panelChoices(std::initializer_list<double> values)
{
    QVariantList list;
    for (double v : values)
        list << v;
    return list;
}

void panelCopy(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
}

} // namespace

AnchorPanelModel::AnchorPanelModel(QObject *parent)
    : AnchorPanelModel(AnchorWatch::shared(), &PreferencesStore::shared(), Clock::shared(), parent)
{
}

AnchorPanelModel::AnchorPanelModel(AnchorWatch &watch, PreferencesStore *preferences, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_watch(&watch)
    , m_preferences(preferences)
    , m_clock(clock)
    , m_opener([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    for (auto signal : {&AnchorWatch::viewChanged, &AnchorWatch::evaluationChanged, &AnchorWatch::nowChanged,
                        &AnchorWatch::busyChanged, &AnchorWatch::errorChanged, &AnchorWatch::isOfflineChanged,
                        &AnchorWatch::draftChanged, &AnchorWatch::placingChanged, &AnchorWatch::isActiveChanged})
        connect(&watch, signal, this, &AnchorPanelModel::watchChanged);
    connect(&watch, &AnchorWatch::commandNoticeChanged, this, [this] {
        if (m_onScreen)
            readCommandNotice();
    });
    connect(&Theme::shared(), &Theme::paletteChanged, this, &AnchorPanelModel::changed);
    m_seenRadius = settings().radiusM;
    m_seenWind = settings().windAlarmKn;
    syncSliders();
}

AnchorPanelModel::~AnchorPanelModel()
{
    if (m_onScreen)
        disappear();
}

void AnchorPanelModel::watchChanged()
{
    const AnchorWatchSettings &s = settings();
    const bool moved = s.radiusM != m_seenRadius || s.windAlarmKn != m_seenWind;
    // A command that ended, taken or refused, leaves the controls on the watch's values.
    const bool commandEnded = m_seenBusy && !m_watch->busy();
    m_seenRadius = s.radiusM;
    m_seenWind = s.windAlarmKn;
    m_seenBusy = m_watch->busy();
    if ((moved || commandEnded) && m_onScreen)
        syncSliders();
    Q_EMIT changed();
}

const AnchorWatchSettings &AnchorPanelModel::settings() const
{
    if (const AnchorWatchInfo *w = m_watch->watch())
        return w->settings;
    return m_watch->draft().settings;
}

QString AnchorPanelModel::title() const
{
    return armed() ? QStringLiteral("Veille de mouillage") : QStringLiteral("Armer une veille de mouillage");
}

bool AnchorPanelModel::armed() const
{
    return m_watch->watch() != nullptr;
}

bool AnchorPanelModel::inAlarm() const
{
    return m_watch->evaluation() && m_watch->evaluation()->alarm;
}

bool AnchorPanelModel::showsStats() const
{
    return armed() && m_watch->evaluation();
}

bool AnchorPanelModel::showsJournal() const
{
    return armed() && m_watch->view() && !m_watch->view()->events.empty();
}

QString AnchorPanelModel::headline() const
{
    const auto &ev = m_watch->evaluation();
    if (!ev)
        return {};
    if (ev->alarm)
        return AnchorText::alarm(ev->alarm->kind);
    if (ev->warning)
        return AnchorText::warning(*ev->warning);
    if (ev->jumpDistanceM)
        return AnchorText::positionFault(*ev->jumpDistanceM);
    return {};
}

bool AnchorPanelModel::headlineIsAlarm() const
{
    return inAlarm();
}

std::vector<AnchorPanelRules::Stat> AnchorPanelModel::statList() const
{
    const AnchorWatchInfo *w = m_watch->watch();
    AnchorPanelRules::StatInputs in;
    in.boatDistance = m_watch->boatDistance();
    in.radiusM = w ? w->settings.radiusM : 0;
    in.maxDistanceM = m_watch->evaluation() ? m_watch->evaluation()->maxDistanceM : 0;
    // the watch began on the server's clock
    in.elapsedMs = w ? m_watch->now() + m_watch->skew() - w->startedAt : 0;
    const auto boat = m_watch->trustedBoat();
    if (w && boat)
        in.bearing = AnchorWatchRules::bearingDeg(w->anchor, *boat);
    if (m_watch->view() && m_watch->view()->latest) {
        in.tws = m_watch->view()->latest->tws;
        in.twd = m_watch->view()->latest->twd;
    }
    in.positionAgeMs = m_watch->positionAgeMs();
    return AnchorPanelRules::statistics(in);
}

QList<AnchorStatRow> AnchorPanelModel::stats() const
{
    QList<AnchorStatRow> list;
    for (const auto &stat : statList())
        list.append({.label = stat.label, .value = stat.value, .unit = stat.unit});
    return list;
}

QList<AnchorLegendRow> AnchorPanelModel::legend() const
{
    const AnchorWatchInfo *w = m_watch->watch();
    if (!w || !m_watch->view())
        return {};
    std::vector<AnchorFix> fixes;
    for (const AnchorTrackRow &row : m_watch->view()->track) {
        if (auto fix = row.fix())
            fixes.push_back(*fix);
    }
    QList<AnchorLegendRow> list;
    // the swatches are drawn as the map draws the track: in night red, the palette's colour of their hue
    const Theme &theme = Theme::shared();
    for (const AnchorTrackSegment &segment : AnchorWatchRules::trackByHour(std::move(fixes), w->startedAt))
        list.append({.color = theme.ownColor(segment.color), .label = AnchorText::hour(segment.hourStart)});
    return list;
}

QString AnchorPanelModel::error() const
{
    // a refusal read here stays on the panel while it is open, whatever clears the watch's error
    return m_watch->error().value_or(m_readNotice.value_or(QString()));
}

void AnchorPanelModel::readCommandNotice()
{
    if (!m_watch->commandNotice())
        return;
    m_readNotice = m_watch->commandNotice();
    m_watch->readCommandNotice();
    Q_EMIT changed();
}

bool AnchorPanelModel::isOffline() const
{
    return m_watch->isOffline();
}

bool AnchorPanelModel::placing() const
{
    return m_watch->placing();
}

bool AnchorPanelModel::boatKnown() const
{
    return m_watch->boat().has_value();
}

QString AnchorPanelModel::positionHint() const
{
    return AnchorPanelRules::positionHint(m_watch->placing(), m_watch->draft().anchor.has_value(),
                                          m_watch->boatDistance(), m_watch->boatStaleness());
}

void AnchorPanelModel::setDiameter(double diameter)
{
    if (m_diameter != diameter) {
        m_diameter = diameter;
        Q_EMIT editsChanged();
    }
    if (!armed())
        commitDiameter();
}

void AnchorPanelModel::setWindKn(double windKn)
{
    if (m_windKn != windKn) {
        m_windKn = windKn;
        Q_EMIT editsChanged();
    }
    if (!armed())
        commitWind();
}

void AnchorPanelModel::setChainText(const QString &text)
{
    if (m_chainText != text) {
        m_chainText = text;
        Q_EMIT editsChanged();
    }
    if (!armed())
        commitChain();
}

void AnchorPanelModel::setDepthText(const QString &text)
{
    if (m_depthText != text) {
        m_depthText = text;
        Q_EMIT editsChanged();
    }
    if (!armed())
        commitDepth();
}

QString AnchorPanelModel::diameterText() const
{
    return AnchorPanelRules::diameterText(m_diameter);
}

QString AnchorPanelModel::radiusText() const
{
    return AnchorPanelRules::radiusText(m_diameter);
}

QString AnchorPanelModel::windText() const
{
    return AnchorPanelRules::windText(m_windKn);
}

QString AnchorPanelModel::scopeText() const
{
    return AnchorPanelRules::scopeText(m_depthText);
}

QString AnchorPanelModel::recommendedRadiusText() const
{
    const auto radius = AnchorPanelRules::recommendedRadius(m_chainText, m_depthText);
    return radius ? AnchorPanelRules::recommendedRadiusText(*radius) : QString();
}

int AnchorPanelModel::confirmFixes() const
{
    return AnchorWatchRules::normalize(std::nullopt, settings().confirmFixes, std::nullopt, std::nullopt, std::nullopt)
        .confirmFixes;
}

QString AnchorPanelModel::confirmText() const
{
    return AnchorPanelRules::confirmText(confirmFixes());
}

double AnchorPanelModel::gpsLostMin() const
{
    return settings().gpsLostMin;
}

double AnchorPanelModel::logStepMin() const
{
    return settings().logStepMin;
}

QVariantList AnchorPanelModel::gpsLostChoices() const
{
    return panelChoices({0, 5, 10, 20, 30});
}

QVariantList AnchorPanelModel::logStepChoices() const
{
    return panelChoices({0, 10, 15, 30, 60, 120});
}

QList<AnchorJournalRow> AnchorPanelModel::journal() const
{
    QList<AnchorJournalRow> list;
    if (!m_watch->view())
        return list;
    for (const auto &row : AnchorPanelRules::journal(m_watch->view()->events))
        list.append({.time = row.time, .text = row.text});
    return list;
}

QString AnchorPanelModel::code() const
{
    const AnchorWatchInfo *w = m_watch->watch();
    return w ? AnchorWatchRules::formatCode(w->code) : QString();
}

QString AnchorPanelModel::codeAccessibleLabel() const
{
    const AnchorWatchInfo *w = m_watch->watch();
    return w ? AnchorPanelRules::codeAccessibleLabel(w->code) : QString();
}

bool AnchorPanelModel::hasLink() const
{
    return !m_watch->shareURL().isEmpty();
}

QString AnchorPanelModel::linkText() const
{
    return AnchorPanelRules::linkDisplay(m_watch->shareURL());
}

bool AnchorPanelModel::busy() const
{
    return m_watch->busy();
}

QString AnchorPanelModel::armLabel() const
{
    return AnchorPanelRules::armLabel(m_watch->busy(), m_watch->draft().anchor.has_value());
}

bool AnchorPanelModel::canArm() const
{
    return !m_watch->busy() && m_watch->draft().anchor.has_value();
}

bool AnchorPanelModel::canReanchor() const
{
    return !m_watch->busy() && boatKnown();
}

void AnchorPanelModel::appear(MapEngine *engine)
{
    m_onScreen = true;
    m_watch->prepareDraft();
    readCommandNotice();
    m_watch->setPanelOpen(true);
    if (engine)
        m_watch->attach(engine);
    syncSliders();
    m_watch->frame(true);
}

void AnchorPanelModel::disappear()
{
    m_onScreen = false;
    m_readNotice.reset();
    if (!m_watch)
        return;
    m_watch->setPanelOpen(false);
    m_watch->setPlacing(false);
}

void AnchorPanelModel::syncSliders()
{
    const AnchorWatchSettings &s = settings();
    m_diameter = AnchorPanelRules::diameterOf(s.radiusM);
    m_windKn = s.windAlarmKn.value_or(0);
    if (s.chainM)
        m_chainText = Fmt0(*s.chainM);
    if (s.depthM)
        m_depthText = Fmt0(*s.depthM);
    Q_EMIT editsChanged();
}

void AnchorPanelModel::placeAtBoat()
{
    m_watch->setPlacing(false);
    if (const auto boat = m_watch->boat()) {
        m_watch->placeAnchor(*boat);
        m_watch->frame(true);
    }
}

void AnchorPanelModel::togglePlacing()
{
    m_watch->setPlacing(!m_watch->placing());
}

void AnchorPanelModel::send(const QString &key, JSONValue value)
{
    const bool wasBusy = m_watch->busy();
    m_watch->changeSettings(JSONValue::Object{{key, std::move(value)}});
    // An armed watch takes a change only through a command: none started (another one under
    // way, no vessel), the control goes back to what the watch uses.
    if (m_watch->watch() && (wasBusy || !m_watch->busy()))
        syncSliders();
}

void AnchorPanelModel::commitDiameter()
{
    if (const auto radius = AnchorPanelRules::diameterCommit(m_diameter, settings().radiusM))
        send(QStringLiteral("radiusM"), *radius);
}

void AnchorPanelModel::commitWind()
{
    if (auto value = AnchorPanelRules::windCommit(m_windKn, settings().windAlarmKn))
        send(QStringLiteral("windAlarmKn"), std::move(*value));
}

void AnchorPanelModel::commitChain()
{
    const auto chain = AnchorPanelRules::readNumber(m_chainText);
    send(QStringLiteral("chainM"), chain ? JSONValue(*chain) : JSONValue(nullptr));
}

void AnchorPanelModel::commitDepth()
{
    const auto depth = AnchorPanelRules::readNumber(m_depthText);
    send(QStringLiteral("depthM"), depth ? JSONValue(*depth) : JSONValue(nullptr));
}

void AnchorPanelModel::applyRecommendedRadius()
{
    const auto radius = AnchorPanelRules::recommendedRadius(m_chainText, m_depthText);
    if (!radius)
        return;
    m_diameter = 2 * *radius;
    Q_EMIT editsChanged();
    commitDiameter();
}

void AnchorPanelModel::setConfirmFixes(int value)
{
    send(QStringLiteral("confirmFixes"), double(std::clamp(value, 1, 10)));
}

void AnchorPanelModel::choose(const QString &preferenceKey, const QString &settingKey, double minutes)
{
    if (m_preferences) {
        PreferencesStore::Settings stored = m_preferences->settings();
        stored[preferenceKey] = JSONValue(minutes);
        m_preferences->setSettings(std::move(stored));
        m_preferences->scheduleSave();
    }
    send(settingKey, minutes);
}

void AnchorPanelModel::chooseGpsLost(double minutes)
{
    choose(QStringLiteral("anchorGpsLostMin"), QStringLiteral("gpsLostMin"), minutes);
}

void AnchorPanelModel::chooseLogStep(double minutes)
{
    choose(QStringLiteral("anchorLogStepMin"), QStringLiteral("logStepMin"), minutes);
}

QString AnchorPanelModel::chipLabel(double minutes) const
{
    return AnchorPanelRules::chipLabel(minutes);
}

void AnchorPanelModel::arm()
{
    m_watch->arm();
}

void AnchorPanelModel::reanchor()
{
    m_watch->reanchorHere();
}

void AnchorPanelModel::end()
{
    m_watch->end();
}

void AnchorPanelModel::newCode()
{
    m_watch->newCode();
}

void AnchorPanelModel::flash(bool &flag)
{
    flag = true;
    Q_EMIT copiedChanged();
    m_clock.schedule(kCopiedFor, this, [this, &flag] {
        if (!flag)
            return;
        flag = false;
        Q_EMIT copiedChanged();
    });
}

void AnchorPanelModel::copyCode()
{
    if (!armed())
        return;
    panelCopy(code());
    flash(m_copiedCode);
}

void AnchorPanelModel::copyLink()
{
    if (!hasLink())
        return;
    panelCopy(m_watch->shareURL().toString());
    flash(m_copiedLink);
}

void AnchorPanelModel::mailLink()
{
    const QUrl mail = AnchorPanelRules::mailURL(m_watch->shareURL(), m_watch->shareText());
    if (!mail.isEmpty() && m_opener)
        m_opener(mail);
}
