#pragma once

#include <QtCore/QString>

/** The state of a connection test as the server sheet shows it; equal when case and text are equal. */
class ServerProbe
{
public:
    enum class Case { Idle, Running, Reachable, Degraded, Failed };

    ServerProbe() = default;
    [[nodiscard]] static ServerProbe idle() { return {}; }
    [[nodiscard]] static ServerProbe running() { return ServerProbe(Case::Running, {}); }
    /** The server answered and says it is ready. */
    [[nodiscard]] static ServerProbe reachable(QString text) { return ServerProbe(Case::Reachable, std::move(text)); }
    /** The server answered but says it is not ready, or said nothing about it. */
    [[nodiscard]] static ServerProbe degraded(QString text) { return ServerProbe(Case::Degraded, std::move(text)); }
    /** No usable answer. */
    [[nodiscard]] static ServerProbe failed(QString text) { return ServerProbe(Case::Failed, std::move(text)); }

    [[nodiscard]] Case kind() const { return m_case; }
    /** The text shown; empty for idle and running. */
    [[nodiscard]] const QString &text() const { return m_text; }

    friend bool operator==(const ServerProbe &, const ServerProbe &) = default;

private:
    ServerProbe(Case kind, QString text)
        : m_case(kind)
        , m_text(std::move(text))
    {
    }

    Case m_case = Case::Idle;
    QString m_text;
};
