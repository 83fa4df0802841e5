#pragma once

#include <QtCore/QString>

#include <stdexcept>

/** A polar, sail chart or workspace that cannot be used; `message` is the French text shown as is. */
class PerfError : public std::runtime_error
{
public:
    explicit PerfError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    [[nodiscard]] const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};
