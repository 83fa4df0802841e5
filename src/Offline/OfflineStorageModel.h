#pragma once

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

class ChartStore;
class NetworkMonitor;
class OfflineStore;
class OfflineWeatherModel;
class WeatherDownloadViewModel;
Q_MOC_INCLUDE("Offline/WeatherDownloadViewModel.h")

/**
 * The offline centre's facts for its views: the connection line, and what the offline data
 * takes on this computer (weather, whole charts, extracts, the rest of the charts folder), the
 * room left, the Wi-Fi-only setting and the deletion of everything. The sizes are measured on
 * the offline store's file thread, when the storage section shows (`measure`) and after a
 * change of the stores, never while drawing. Main thread only.
 */
class OfflineStorageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool online READ online NOTIFY connectionChanged)
    Q_PROPERTY(bool expensive READ expensive NOTIFY connectionChanged)
    Q_PROPERTY(QString connectionText READ connectionText NOTIFY connectionChanged)
    Q_PROPERTY(QString weatherText READ weatherText NOTIFY figuresChanged)
    /** The sentence of damaged stored weather; "" while it reads whole. */
    Q_PROPERTY(QString weatherDamage READ weatherDamage NOTIFY figuresChanged)
    Q_PROPERTY(QString archivesText READ archivesText NOTIFY figuresChanged)
    Q_PROPERTY(QString extractsText READ extractsText NOTIFY figuresChanged)
    Q_PROPERTY(QString supportText READ supportText NOTIFY figuresChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY figuresChanged)
    Q_PROPERTY(qint64 total READ total NOTIFY figuresChanged)
    /** "" when the volume does not tell its free space. */
    Q_PROPERTY(QString freeText READ freeText NOTIFY figuresChanged)
    Q_PROPERTY(double gauge READ gauge NOTIFY figuresChanged)
    Q_PROPERTY(bool roomy READ roomy NOTIFY figuresChanged)
    Q_PROPERTY(bool wifiOnly READ wifiOnly WRITE setWifiOnly NOTIFY wifiOnlyChanged)
    Q_PROPERTY(QString wifiOnlySentence READ wifiOnlySentence CONSTANT)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)
    /** How many measurements were taken: tests tell a fresh figure from an old one. */
    Q_PROPERTY(int measurements READ measurements NOTIFY figuresChanged)
    /** The weather section's screen over the same weather store; null without one. */
    Q_PROPERTY(WeatherDownloadViewModel *weatherScreen READ weatherScreen CONSTANT)

public:
    /** At least this much room left shows the gauge in the brand tone, else in warn. */
    static constexpr qint64 kRoomyBytes = 1'000'000'000;

    explicit OfflineStorageModel(QObject *parent = nullptr);
    OfflineStorageModel(ChartStore &charts, OfflineStore &store, NetworkMonitor &network, OfflineWeatherModel *weather,
                        QObject *parent = nullptr);

    [[nodiscard]] bool online() const;
    [[nodiscard]] bool expensive() const;
    [[nodiscard]] QString connectionText() const;

    [[nodiscard]] qint64 weatherBytes() const;
    [[nodiscard]] qint64 archiveBytes() const { return m_archives; }
    [[nodiscard]] qint64 extractBytes() const { return m_extracts; }
    /** The charts folder less the whole charts and the extracts; never below 0. */
    [[nodiscard]] qint64 supportBytes() const;
    [[nodiscard]] qint64 total() const;
    [[nodiscard]] std::optional<qint64> free() const { return m_free; }
    [[nodiscard]] QString weatherText() const;
    [[nodiscard]] QString weatherDamage() const;
    [[nodiscard]] QString archivesText() const;
    [[nodiscard]] QString extractsText() const;
    [[nodiscard]] QString supportText() const;
    [[nodiscard]] QString totalText() const;
    [[nodiscard]] QString freeText() const;
    /** Total ÷ max(Total + free, 1); 0 without a free-space reading. */
    [[nodiscard]] double gauge() const;
    [[nodiscard]] bool roomy() const { return m_free && *m_free >= kRoomyBytes; }
    [[nodiscard]] bool wifiOnly() const;
    void setWifiOnly(bool wifiOnly);
    [[nodiscard]] static QString wifiOnlySentence();
    [[nodiscard]] bool deleting() const { return m_deleting; }
    [[nodiscard]] int measurements() const { return m_measurements; }
    [[nodiscard]] WeatherDownloadViewModel *weatherScreen() const { return m_weatherScreen; }
    /** Whether a measurement runs or another is asked for after it. */
    [[nodiscard]] bool measuring() const { return m_measuring || m_measureAgain; }

    /** When the storage section shows: the usage recounted, the folders measured, the free space read. */
    Q_INVOKABLE void measure();
    /** The weather, then the charts, then a recount and a new free-space reading. */
    Q_INVOKABLE void deleteAll();
    QCoro::Task<> deleteEverything();

Q_SIGNALS:
    void connectionChanged();
    void figuresChanged();
    void wifiOnlyChanged();
    void deletingChanged();

private:
    WeatherDownloadViewModel *m_weatherScreen = nullptr;
    QCoro::Task<> measureNow();
    [[nodiscard]] QFuture<qint64> chartsFolderBytes() const;

    QPointer<ChartStore> m_charts;
    QPointer<OfflineStore> m_store;
    QPointer<NetworkMonitor> m_network;
    QPointer<OfflineWeatherModel> m_weather;
    qint64 m_archives = 0;
    qint64 m_extracts = 0;
    qint64 m_chartsFolder = 0;
    std::optional<qint64> m_free;
    bool m_deleting = false;
    bool m_measuring = false;
    bool m_measureAgain = false;
    int m_measurements = 0;
};
