// The race chat sheet opened over a race chat of 1,000 messages, to its first frame (offscreen):
// the sheet's model, the view and the rows in view. Counter: the message rows made, which stay
// those in view whatever the length of the chat.
#include "BenchMain.h"

#include "Account/AuthStore.h"
#include "Chat/ChatStore.h"
#include "Chat/MediaImageCache.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Regatta/RegattaStore.h"
#include "Regatta/UI/RaceChatSheetModel.h"

#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kChatStart = 1'783'238'400'000; // 2026-07-05 08:00 UTC

int rowsMade(QQuickItem *item)
{
    int rows = item->objectName().startsWith(u"chatRow-"_s) ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        rows += rowsMade(child);
    return rows;
}

void BM_RaceChatSheetOpen(benchmark::State &state)
{
    AppConfig::setBaseURL(u"http://127.0.0.1:9"_s); // nothing answers
    QTemporaryDir folder;
    APIClient client;
    NetworkMonitor network;
    AuthStore auth({client, Clock::shared(), network, {}});
    std::unique_ptr<ChatStore> chat;
    RegattaStore store({client, Clock::shared(), auth, network, [&](const ChatChannel &channel) -> ChatStore & {
                            if (!chat)
                                chat = std::make_unique<ChatStore>(channel, ChatStore::Services{client, Clock::shared(),
                                                                                                [] { return std::nullopt; },
                                                                                                folder.filePath(u"outbox"_s)});
                            return *chat;
                        }});
    RaceSummary race;
    race.id = u"race"_s;
    race.name = u"Régate des Glénan"_s;
    store.open(race);
    std::vector<OnboardMessage> batch;
    for (int i = 0; i < int(state.range(0)); ++i) {
        OnboardMessage message;
        message.id = u"m-%1"_s.arg(i, 4, 10, QChar(u'0'));
        message.senderName = u"Équipier %1"_s.arg(i % 9);
        message.body = u"Bouée %1 en vue, on vire dans deux minutes."_s.arg(i % 4);
        message.createdAt = kChatStart + i * 30'000;
        batch.push_back(std::move(message));
    }
    store.chat()->merge(batch);
    MediaImageCache cache;
    QQmlEngine qml;
    qml.addImportPath(u"qrc:/"_s);
    QQuickWindow window;
    window.resize(420, 560);
    window.show();
    QQmlComponent component(&qml, QUrl(u"qrc:/PelorinLink/Regatta/UI/qml/RegattaChatSheet.qml"_s));
    int rows = 0;
    for (auto _ : state) {
        auto model = std::make_unique<RaceChatSheetModel>(store, client, cache, Clock::shared());
        std::unique_ptr<QObject> root(component.createWithInitialProperties({{u"model"_s, QVariant::fromValue(model.get())}}));
        auto *item = qobject_cast<QQuickItem *>(root.get());
        if (!item) {
            state.SkipWithError(qPrintable(component.errorString()));
            return;
        }
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(420, 560));
        window.grabWindow(); // polish, lay out, render and read back the first frame
        state.PauseTiming();
        rows = rowsMade(item);
        root.reset();
        model.reset();
        state.ResumeTiming();
    }
    state.counters["messages"] = double(store.messages().size());
    state.counters["rows"] = rows;
    store.close();
}
BENCHMARK(BM_RaceChatSheetOpen)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchMain::useOffscreen();
    const auto settings = BenchMain::useFrenchAndOwnSettings();
    return BenchMain::run<QGuiApplication>(argc, argv);
}
