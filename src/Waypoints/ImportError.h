#pragma once

#include <QtCore/QString>

#include <exception>

/** The failure of a waypoint import, carrying the French message shown to the user unchanged. */
class ImportError : public std::exception
{
public:
    explicit ImportError(QString message) : m_message(std::move(message)) {}
    [[nodiscard]] const QString &message() const noexcept { return m_message; }
    [[nodiscard]] const char *what() const noexcept override { return "ImportError"; }

private:
    QString m_message;
};

/** Thrown when the user cancelled an extraction; carries no message to show. */
class ImportCancelled : public std::exception
{
public:
    [[nodiscard]] const char *what() const noexcept override { return "ImportCancelled"; }
};
