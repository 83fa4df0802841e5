#include "Anchor/AnchorAlarmModel.h"

#include "Anchor/AnchorText.h"
#include "Anchor/AnchorWatch.h"

AnchorAlarmModel::AnchorAlarmModel(QObject *parent)
    : AnchorAlarmModel(AnchorWatch::shared(), parent)
{
}

AnchorAlarmModel::AnchorAlarmModel(AnchorWatch &watch, QObject *parent)
    : QObject(parent)
    , m_watch(&watch)
{
    for (auto signal : {&AnchorWatch::viewChanged, &AnchorWatch::evaluationChanged, &AnchorWatch::nowChanged,
                        &AnchorWatch::silencedUntilChanged, &AnchorWatch::showsAlarmOverlayChanged,
                        &AnchorWatch::soundUnavailableChanged})
        connect(&watch, signal, this, &AnchorAlarmModel::changed);
}

std::optional<AnchorPanelRules::AlarmCard> AnchorAlarmModel::card() const
{
    const auto &evaluation = m_watch->evaluation();
    const AnchorWatchInfo *w = m_watch->watch();
    if (!evaluation || !evaluation->alarm || !w)
        return std::nullopt;
    // the evaluation's times are the server's
    return AnchorPanelRules::alarmCard(*evaluation, *evaluation->alarm, *w, m_watch->now() + m_watch->skew());
}

bool AnchorAlarmModel::shown() const
{
    return m_watch->showsAlarmOverlay();
}

bool AnchorAlarmModel::hasCard() const
{
    return card().has_value();
}

QString AnchorAlarmModel::kind() const
{
    const auto &evaluation = m_watch->evaluation();
    return hasCard() ? AnchorKinds::rawValue(evaluation->alarm->kind) : QString();
}

QString AnchorAlarmModel::title() const
{
    const auto c = card();
    return c ? c->title : QString();
}

QString AnchorAlarmModel::figure() const
{
    const auto c = card();
    return c ? c->figure : QString();
}

QString AnchorAlarmModel::unit() const
{
    const auto c = card();
    return c ? c->unit : QString();
}

QString AnchorAlarmModel::detail() const
{
    const auto c = card();
    return c ? c->detail : QString();
}

QString AnchorAlarmModel::since() const
{
    const auto c = card();
    return c ? c->since : QString();
}

bool AnchorAlarmModel::showsReanchor() const
{
    const auto c = card();
    return c && c->showsReanchor;
}

QString AnchorAlarmModel::silenceLabel() const
{
    return AnchorPanelRules::silenceLabel(m_watch->now(), m_watch->silencedUntil());
}

bool AnchorAlarmModel::canSilence() const
{
    return m_watch->now() >= m_watch->silencedUntil();
}

bool AnchorAlarmModel::offersSilence() const
{
    return !m_watch->soundUnavailable();
}

QString AnchorAlarmModel::soundText() const
{
    return m_watch->soundUnavailable() ? QString::fromUtf16(AnchorText::kSoundUnavailable) : QString();
}

void AnchorAlarmModel::silence()
{
    m_watch->silence();
}

void AnchorAlarmModel::reanchor()
{
    m_watch->reanchorHere();
}

void AnchorAlarmModel::minimize()
{
    m_watch->minimizeAlarm();
}

void AnchorAlarmModel::end()
{
    m_watch->end();
}
