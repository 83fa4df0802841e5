#include "NMEA/GPS/GPSSourceStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>

using namespace Qt::StringLiterals;

GPSSourceStore::GPSSourceStore(std::unique_ptr<QSettings> settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
{
    const QVariant stored = m_settings->value(QString::fromLatin1(kSourceKey));
    // Anything but the exact text "nmea" (a missing key, "NMEA", a number) means the computer's own location.
    if (stored.typeId() == QMetaType::QString && stored.toString() == u"nmea"_s)
        m_source = Source::Nmea;
}

GPSSourceStore::~GPSSourceStore() = default;

GPSSourceStore &GPSSourceStore::shared()
{
    static GPSSourceStore *instance = new GPSSourceStore(std::make_unique<QSettings>(), QCoreApplication::instance());
    return *instance;
}

void GPSSourceStore::setSource(Source source)
{
    if (m_source == source)
        return; // an unchanged choice is neither written nor notified
    m_source = source;
    m_settings->setValue(QString::fromLatin1(kSourceKey), rawValue(source));
    Q_EMIT sourceChanged();
}

QString GPSSourceStore::rawValue(Source source)
{
    return source == Source::Nmea ? u"nmea"_s : u"phone"_s;
}
