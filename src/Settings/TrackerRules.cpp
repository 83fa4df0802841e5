#include "Settings/TrackerRules.h"

#include "Core/DecimalText.h"
#include "Core/Fmt.h"

#include <QtCore/QDate>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const JSONValue *draftEntry(const JSONValue::Object &draft, const QString &key)
{
    const auto found = draft.find(key);
    return found == draft.end() ? nullptr : &found->second;
}

std::optional<double> configNumber(const TrackerConfig &config, QStringView key)
{
    if (key == u"sampleIntervalSec")
        return config.sampleIntervalSec;
    if (key == u"sendIntervalSec")
        return config.sendIntervalSec;
    if (key == u"cacheMaxPoints")
        return config.cacheMaxPoints;
    if (key == u"gnssMode")
        return config.gnssMode;
    return std::nullopt;
}

} // namespace

const std::vector<TrackerRules::NumberRange> &TrackerRules::numberRanges()
{
    static const std::vector<NumberRange> ranges{
        {u"sampleIntervalSec", 1, 3600}, {u"sendIntervalSec", 5, 3600}, {u"cacheMaxPoints", 100, 200'000}};
    return ranges;
}

std::optional<TrackerRules::NumberRange> TrackerRules::rangeOf(const QString &key)
{
    for (const NumberRange &range : numberRanges()) {
        if (key == QStringView(range.key))
            return range;
    }
    return std::nullopt;
}

std::optional<double> TrackerRules::value(const JSONValue::Object &draft, const std::optional<TrackerConfig> &config,
                                          const QString &key)
{
    if (const JSONValue *entry = draftEntry(draft, key)) {
        if (const auto number = entry->asDouble())
            return number;
    }
    return config ? configNumber(*config, key) : std::nullopt;
}

bool TrackerRules::recording(const JSONValue::Object &draft, const std::optional<TrackerConfig> &config)
{
    if (const JSONValue *entry = draftEntry(draft, QStringLiteral("recording"))) {
        if (const auto on = entry->asBool())
            return *on;
    }
    return config && config->recording ? *config->recording : true;
}

QString TrackerRules::smsPhone(const JSONValue::Object &draft, const std::optional<TrackerConfig> &config)
{
    if (const JSONValue *entry = draftEntry(draft, QStringLiteral("smsPhone"))) {
        if (auto text = entry->asString())
            return *std::move(text);
    }
    return config && config->smsPhone ? *config->smsPhone : QString();
}

int TrackerRules::gnssMode(const JSONValue::Object &draft, const std::optional<TrackerConfig> &config)
{
    const auto mode = value(draft, config, QStringLiteral("gnssMode"));
    if (!mode || !std::isfinite(*mode) || std::fabs(*mode) > 1e6)
        return 15;
    return int(*mode);
}

QString TrackerRules::fieldText(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return {};
    const double rounded = std::round(*value * 1000.0) / 1000.0;
    QString text = QString::number(rounded, 'f', 3);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text.replace(u'.', u',');
}

std::optional<double> TrackerRules::commit(const QString &key, const QString &typed)
{
    const auto range = rangeOf(key);
    const auto number = DecimalText::read(QStringView(typed).trimmed());
    if (!range || !number)
        return std::nullopt;
    return std::clamp(*number, range->lo, range->hi);
}

bool TrackerRules::isSmsPhoneAllowed(const QString &phone)
{
    if (phone.isEmpty())
        return true;
    if (phone.size() < 3 || phone.size() > 16 || phone[0] != u'+' || phone[1] < u'1' || phone[1] > u'9')
        return false;
    return std::all_of(phone.begin() + 1, phone.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString TrackerRules::revisionText(const std::optional<TrackerConfig> &config)
{
    if (!config || !config->revision || !std::isfinite(*config->revision))
        return QStringLiteral("—");
    const double whole = std::trunc(*config->revision);
    if (std::fabs(whole) >= 9.2e18)
        return QStringLiteral("—");
    return QStringLiteral("révision ") + QString::number(qint64(whole));
}

std::vector<CellularUsage::Period> TrackerRules::chartDays(const std::vector<CellularUsage::Period> &daily)
{
    const size_t from = daily.size() > 14 ? daily.size() - 14 : 0;
    return {daily.begin() + std::ptrdiff_t(from), daily.end()};
}

QString TrackerRules::dayLabel(const CellularUsage::Period &period)
{
    if (!period.day)
        return {};
    // the day as French writes it ("17/12"); a day that does not read stays as the server sent it
    const QDate day = QDate::fromString(*period.day, Qt::ISODate);
    return day.isValid() ? day.toString(u"dd/MM") : *period.day;
}

QString TrackerRules::configurationTitle()
{
    return u"Configuration "_qs + Fmt::withArticle(QString::fromUtf16(kTrackerName), Fmt::Article::OfThe);
}

QString TrackerRules::usageFooter()
{
    return u"Estimation applicative mesurée par le serveur lorsque "_qs + Fmt::withArticle(QString::fromUtf16(kTrackerName))
           + u" signale utiliser la 3G/4G : télémétrie, réponses de configuration et mises à jour. Le relevé opérateur "
             u"peut être légèrement supérieur."_qs;
}
