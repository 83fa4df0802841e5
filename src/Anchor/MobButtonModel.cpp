/*
 * Joins the MOB button, one chart and the journal. A completed hold or activate() triggers an
 * alert; the journal's signals then lead back to render(), which draws or clears the alert's
 * overlay on the chart. A tap on a past point takes another path: handle() sets the journal's
 * pending deletion, and the point goes only through confirmDeletion(). While an alert stands, both
 * new triggers and these taps are refused.
 */
#include "Anchor/MobButtonModel.h"

#include "Anchor/AnchorWatch.h"
#include "Anchor/MobJournal.h"
#include "Anchor/MobOverlay.h"
#include "Engine/MapEngine.h"
#include "Shared/TelemetryStore.h"

MobButtonModel::MobButtonModel(QObject *parent)
    : MobButtonModel(Services{MobJournal::shared(), Clock::shared(), [] { return AnchorWatch::shared().boat(); },
                              [](MapEngine *engine) { AnchorWatch::shared().attach(engine); },
                              []() -> std::optional<AnchorPoint> {
                                  // Without an anchor watch there is no anchor to hand to the
                                  // drawing.
                                  const AnchorWatchInfo *watch = AnchorWatch::shared().watch();
                                  return watch ? std::optional(watch->anchor) : std::nullopt;
                              }},
                     parent)
{
    // A boat update goes straight to the banner's changed(), so bearing and distance are read
    // again without waiting for its timer, which is left undisturbed.
    connect(&TelemetryStore::shared(), &TelemetryStore::boatChanged, &m_banner, &MobBannerModel::changed);
}

MobButtonModel::MobButtonModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_hold({&m_services.clock, [this] { return disabled(); }, [this] { m_services.journal.trigger(); }})
    , m_banner({m_services.journal, m_services.clock, m_services.boat})
{
    MobJournal &journal = m_services.journal;
    // Starts from the alert already standing, so that the first change of entries is not mistaken
    // for a new alert.
    m_lastActive = journal.activeMob();
    connect(&journal, &MobJournal::entriesChanged, this, &MobButtonModel::journalChanged);
    connect(&journal, &MobJournal::busyChanged, this, &MobButtonModel::stateChanged);
    connect(&journal, &MobJournal::pendingDeletionChanged, this, [this] {
        // Only a set value is remembered. When the pending deletion is cleared, m_asked keeps the
        // entry, so confirmDeletion() still finds it if cancelDeletion() ran just before.
        if (m_services.journal.pendingDeletion())
            m_asked = m_services.journal.pendingDeletion();
        Q_EMIT stateChanged();
    });
    // These two redraw directly, because journalChanged() redraws only when the alert itself
    // differs.
    connect(&journal, &MobJournal::estimateChanged, this, &MobButtonModel::render);
    connect(&journal, &MobJournal::showSarChanged, this, &MobButtonModel::render);
}

MobButtonModel::~MobButtonModel()
{
    detach();
}

void MobButtonModel::setEngine(MapEngine *engine)
{
    if (engine == m_engine)
        return;
    // Must come before the assignment: detach() works on m_engine, so the old chart has to be
    // still in place to lose its listener and overlay. A null `engine` ends here with no chart,
    // and the change is still signalled.
    detach();
    m_engine = engine;
    if (engine) {
        m_services.journal.start();
        if (m_services.attachChart)
            m_services.attachChart(engine);
        const QPointer<MobButtonModel> self(this);
        m_listener = engine->listen([self](const EngineEvent &event) {
            if (self)
                self->handle(event);
        });
        // An alert may already stand when the chart arrives, so it is drawn now and not at the
        // next journal signal.
        render();
    }
    Q_EMIT engineChanged();
}

void MobButtonModel::detach()
{
    // Comes before the chart test, so a hold in progress is dropped even when no chart is set.
    m_hold.cancel();
    if (!m_engine)
        return;
    m_engine->unlisten(m_listener);
    m_listener.reset();
    // the chart outlives the button: what the button drew goes with it
    m_engine->clearOverlay(kOverlayId);
    m_engine.clear();
}

bool MobButtonModel::disabled() const
{
    // A request under way (a removal, a closing) never holds an alert back: it queues behind.
    return alertActive();
}

bool MobButtonModel::alertActive() const
{
    return m_services.journal.activeMob().has_value();
}

bool MobButtonModel::confirmsDeletion() const
{
    return m_services.journal.pendingDeletion().has_value();
}

// Triggers at once, without the hold, and so tests disabled() itself.
void MobButtonModel::activate()
{
    if (!disabled())
        m_services.journal.trigger();
}

void MobButtonModel::confirmDeletion()
{
    MobJournal &journal = m_services.journal;
    // Copied before both sources are emptied, since deletePoint() needs it afterwards. The
    // journal's pending entry comes first and m_asked fills in. With neither, nothing is deleted,
    // which also makes a repeated confirm harmless.
    const std::optional<MobJournalEntry> entry = journal.pendingDeletion() ? journal.pendingDeletion() : m_asked;
    m_asked.reset();
    journal.setPendingDeletion(std::nullopt);
    if (entry)
        journal.deletePoint(*entry);
}

void MobButtonModel::cancelDeletion()
{
    m_services.journal.setPendingDeletion(std::nullopt);
}

void MobButtonModel::journalChanged()
{
    const std::optional<MobJournalEntry> active = m_services.journal.activeMob();
    // Entries can change without touching the alert, for example when a past point goes; the chart
    // is then left alone, but stateChanged() is still sent.
    if (active != m_lastActive) {
        m_lastActive = active;
        render();
    }
    Q_EMIT stateChanged();
}

void MobButtonModel::handle(const EngineEvent &event)
{
    // a page loaded afresh (the map rested while hidden, or its process ended) has lost the alert
    if (event.type == QLatin1String("styleLoaded")) {
        render();
        return;
    }
    // During an alert a tap must not open the question about deleting a past point.
    if (event.type != QLatin1String("tap") || alertActive())
        return;
    const JSONValue *hits = event.body.asObject() ? event.body["hits"] : nullptr;
    if (!hits || !hits->asArray())
        return;
    // The first hit on the past points decides. An id "mob-42" matches the entry "42" and asks
    // about deleting it; if the journal no longer has that point, the tap does nothing.
    for (const JSONValue &hit : *hits->asArray()) {
        const JSONValue *overlay = hit.asObject() ? hit["overlay"] : nullptr;
        if (!overlay || overlay->asString() != std::optional<QString>(QStringLiteral("mob-points")))
            continue;
        const JSONValue *id = hit["id"];
        if (!id || !id->asString())
            return;
        for (const MobJournalEntry &entry : m_services.journal.mobPoints())
            if (QStringLiteral("mob-") + entry.id == *id->asString()) {
                m_services.journal.setPendingDeletion(entry);
                return;
            }
        return;
    }
}

void MobButtonModel::render()
{
    if (!m_engine)
        return;
    const MobJournal &journal = m_services.journal;
    const std::optional<MobJournalEntry> active = journal.activeMob();
    // Drawing needs both the alert and its drift estimate. If either is missing the overlay is
    // cleared, which is also how an ended alert leaves the chart.
    if (!active || !journal.estimate()) {
        m_engine->clearOverlay(kOverlayId);
        return;
    }
    // Replaces the whole overlay with what holds at this moment. The boat and the anchor are
    // optional: without them the features are built from the alert and its estimate.
    m_engine->setOverlay(kOverlayId, MobOverlay::kActiveZ,
                         MobOverlay::activeFeatures(*active, *journal.estimate(),
                                                    m_services.boat ? m_services.boat() : std::nullopt, journal.showSar(),
                                                    m_services.anchor ? m_services.anchor() : std::nullopt));
}
