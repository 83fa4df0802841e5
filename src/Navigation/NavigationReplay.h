#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/**
 * The hand-over of a past outing from the logbook to the navigation map: at most one
 * replay request, kept until the replay is left. The program has one, `shared()`; tests
 * build their own. Main thread only.
 */
class NavigationReplay : public QObject
{
    Q_OBJECT

public:
    /** One outing to replay; times are Unix epoch milliseconds. */
    struct Request
    {
        /** New for every request open() makes: two requests for the same outing differ. */
        QUuid id;
        qint64 start = 0;
        qint64 end = 0;
        /** What the replay controls show: the outing's name, or its start date in full. */
        QString title;
        /** The calendar day ("yyyy-MM-dd") of a day of sailing; none for a named navigation. */
        std::optional<QString> day;

        friend bool operator==(const Request &, const Request &) = default;
    };

    explicit NavigationReplay(QObject *parent = nullptr);

    /** The program's instance, created on first use. */
    [[nodiscard]] static NavigationReplay &shared();

    [[nodiscard]] const std::optional<Request> &request() const { return m_request; }
    /** Stores `request`; notifies only when it differs from the stored one. */
    void setRequest(const std::optional<Request> &request);

    /** Replaces the request with a new one over [min, max] of the two instants. */
    void open(qint64 start, qint64 end, const QString &title, const std::optional<QString> &day);
    /** Forgets the request. */
    void close();

Q_SIGNALS:
    void requestChanged();

private:
    std::optional<Request> m_request;
};
