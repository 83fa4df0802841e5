#pragma once

#include <QtCore/QString>

#include <exception>

/** A failure to prepare a medium for sending, with the French text to show. */
class MediaError : public std::exception
{
public:
    enum class Kind { TooLarge, Unreadable, ExportFailed };

    [[nodiscard]] static MediaError tooLarge(QString text) { return MediaError(Kind::TooLarge, std::move(text)); }
    [[nodiscard]] static MediaError unreadable() { return MediaError(Kind::Unreadable, {}); }
    [[nodiscard]] static MediaError exportFailed() { return MediaError(Kind::ExportFailed, {}); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    /** The text of a too large medium as made; fixed texts for the other kinds. */
    [[nodiscard]] QString message() const;
    [[nodiscard]] const char *what() const noexcept override { return "media preparation failed"; }

private:
    MediaError(Kind kind, QString text)
        : m_kind(kind), m_text(std::move(text))
    {
    }
    Kind m_kind;
    QString m_text;
};
