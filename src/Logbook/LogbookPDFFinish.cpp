#include "Logbook/LogbookPDFFinish.h"

#include <QtCore/QCryptographicHash>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <string>

namespace {

/**
 * Names every embedded font as the subset of its face it is: a tag of six capital letters and
 * "+" before its name ("KDHSAE+LiberationSans"), on the font, its descriptor and, for a
 * composite font, the font over it. The tag comes from the name and the font's object, so that
 * one document gives the same bytes again while two subsets of it never share a tag.
 */
void tagSubsets(QPDF &pdf)
{
    for (QPDFObjectHandle font : pdf.getAllObjects()) {
        if (!font.isDictionary() || !font.getKey("/Type").isNameAndEquals("/Font"))
            continue;
        QPDFObjectHandle face = font; // the font whose descriptor holds the embedded file
        if (font.getKey("/Subtype").isNameAndEquals("/Type0")) {
            QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
            if (!descendants.isArray() || descendants.getArrayNItems() < 1)
                continue;
            face = descendants.getArrayItem(0);
        }
        QPDFObjectHandle descriptor = face.getKey("/FontDescriptor");
        if (!descriptor.isDictionary()
            || !(descriptor.hasKey("/FontFile2") || descriptor.hasKey("/FontFile") || descriptor.hasKey("/FontFile3")))
            continue;
        QPDFObjectHandle base = face.getKey("/BaseFont");
        if (!base.isName())
            continue;
        const std::string name = base.getName().substr(1);
        if (name.empty() || (name.size() > 7 && name[6] == '+'))
            continue; // tagged already
        const QByteArray digest = QCryptographicHash::hash(
            QByteArray::fromStdString(name + ' ' + face.getObjGen().unparse(' ')), QCryptographicHash::Sha256);
        std::string tag;
        for (int i = 0; i < 6; ++i)
            tag += char('A' + quint8(digest[i]) % 26);
        QPDFObjectHandle tagged = QPDFObjectHandle::newName("/" + tag + "+" + name);
        face.replaceKey("/BaseFont", tagged);
        descriptor.replaceKey("/FontName", tagged);
        if (font.getKey("/Subtype").isNameAndEquals("/Type0") && font.getKey("/BaseFont").isName())
            font.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + tag + "+" + font.getKey("/BaseFont").getName().substr(1)));
    }
}

} // namespace

// Qt adds its own producer and date to what it writes, and rounds A4 to whole points.
QByteArray LogbookPDFFinish::finished(const QByteArray &written, const LogbookPDFFinishing &finishing)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("logbook", written.constData(), size_t(written.size()));
        QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
        const auto entry = [&info](const char *key, const QString &value) {
            if (!value.isEmpty())
                info.replaceKey(key, QPDFObjectHandle::newUnicodeString(value.toStdString()));
        };
        entry("/Title", finishing.title);
        entry("/Subject", finishing.subject);
        entry("/Creator", finishing.creator);
        pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(info));
        pdf.getRoot().removeKey("/Metadata");
        tagSubsets(pdf);
        const double shift = finishing.pageHeightPt - finishing.writtenPageHeightPt;
        QPDFObjectHandle a4 = QPDFObjectHandle::newArray(
            {QPDFObjectHandle::newInteger(0), QPDFObjectHandle::newInteger(0),
             QPDFObjectHandle::newReal(finishing.pageWidthPt, 10), QPDFObjectHandle::newReal(finishing.pageHeightPt, 10)});
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            page.getObjectHandle().replaceKey("/MediaBox", a4.shallowCopy());
            page.addPageContents(QPDFObjectHandle::newStream(
                                     &pdf, "1 0 0 1 0 " + QByteArray::number(shift, 'f', 10).toStdString() + " cm\n"),
                                 true);
        }
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.setDeterministicID(true);
        writer.write();
        const auto buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception &) {
        return {};
    }
}
