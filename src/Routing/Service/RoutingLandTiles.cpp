#include "Routing/Service/RoutingLandTiles.h"

#include "Core/PoolWork.h"
#include "Engine/EngineScheme.h"
#include "Routing/Router/RouterLand.h"
#include "Routing/Router/RouterLandTiles.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QThreadPool>

#include <mutex>
#include <optional>

namespace {

/** The land's own threads: a screenful of tiles is cut side by side, the router's threads left alone. */
QThreadPool &tilePool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(std::max(1, std::min(4, QThread::idealThreadCount() - 1)));
        return p;
    }();
    return *pool;
}

} // namespace

namespace RoutingLandTiles {

std::shared_ptr<const RouterLand> land()
{
    static std::once_flag read;
    static std::shared_ptr<const RouterLand> file;
    std::call_once(read, [] {
        try {
            file = RouterLand::load(RouterLand::defaultPath());
        } catch (const RouterLandError &error) {
            qWarning("The router's land could not be read: %s", error.what());
        }
    });
    return file;
}

void serve(EngineScheme &scheme)
{
    scheme.setLandHandler([](EngineRequest, QString rest) -> QCoro::Task<EngineReply> {
        static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})/(\\d{1,7})/(\\d{1,7})$"));
        const QRegularExpressionMatch match = pattern.match(rest);
        if (!match.hasMatch())
            co_return EngineReply::statusOnly(404);
        const int z = match.captured(1).toInt();
        const int x = match.captured(2).toInt();
        const int y = match.captured(3).toInt();
        const auto cut = [z, x, y]() -> std::optional<QByteArray> {
            const std::shared_ptr<const RouterLand> coast = land();
            if (!coast)
                return std::nullopt;
            return RouterLandTiles::tile(*coast, z, x, y);
        };
        QCoro::Task<std::optional<QByteArray>> cutting = PoolWork::run(cut, &tilePool());
        const std::optional<QByteArray> tile = co_await std::move(cutting);
        if (!tile)
            co_return EngineReply::statusOnly(404);
        co_return EngineReply::bytes(*tile, QByteArrayLiteral("application/x-protobuf"),
                                     {{QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache")}});
    });
}

} // namespace RoutingLandTiles
