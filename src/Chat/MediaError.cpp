/*
 * Gives the French text for a failed preparation; only a too large medium brings its own text.
 */
#include "Chat/MediaError.h"

QString MediaError::message() const
{
    switch (m_kind) {
    case Kind::TooLarge:
        return m_text;
    case Kind::Unreadable:
        return QStringLiteral("Ce fichier n'a pas pu être lu.");
    case Kind::ExportFailed:
        return QStringLiteral("La vidéo n'a pas pu être réencodée.");
    }
    return QStringLiteral("Ce fichier n'a pas pu être lu.");
}
