/*
 * Loads and saves a text document whole. The content type changes neither the bytes read nor the
 * bytes written; it only lists what the document may be offered as.
 */
#include "Routing/RoutingTextFile.h"

#include "Core/AtomicFile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

std::vector<RoutingTextFile::ContentType> RoutingTextFile::readableContentTypes()
{
    return {ContentType::plainText};
}

std::vector<RoutingTextFile::ContentType> RoutingTextFile::writableContentTypes()
{
    return {ContentType::plainText, ContentType::commaSeparatedText, ContentType::gpx};
}

RoutingTextFile RoutingTextFile::read(const QString &path)
{
    RoutingTextFile document;
    // A missing path or a directory leaves here with the default document, the same result as a
    // file that cannot be opened.
    if (!QFileInfo(path).isFile())
        return document;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        document.text = QString::fromUtf8(file.readAll()); // invalid sequences become U+FFFD
    return document;
}

bool RoutingTextFile::write(const QString &path) const
{
    return AtomicFile::writeUserFile(path, text.toUtf8());
}
