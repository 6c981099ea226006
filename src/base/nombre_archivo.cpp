/*
 * Turns free text into a file name in two passes: root and extension are cleaned one UTF-16 unit
 * at a time, then the root alone is shortened until both fit the byte limit. The cut works on
 * cleaned text, so the byte count can rely on surrogates coming in pairs.
 */
#include "base/nombre_archivo.h"

#include <QTextBoundaryFinder>

namespace nombre_archivo {

namespace {

bool esBidi(char16_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool rechazado(char16_t c)
{
    switch (c) {
    case u'/':
    case u'\\':
    case u':':
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|':
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return c < 0x20 || (c >= 0x7F && c <= 0x9F);
    }
}

// Pairs stay together; a half without its other half is no character.
QString limpio(QStringView texto)
{
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        // The bound is checked before the next unit is read: a high half at the very end falls to
        // the branch below and becomes a dash.
        if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && QChar::isLowSurrogate(texto[i + 1].unicode())) {
            r += texto[i];
            r += texto[++i];
        } else if (QChar::isSurrogate(c) || rechazado(c)) {
            r += u'-';
        } else if (!esBidi(c)) {
            r += texto[i];
        }
    }
    return r;
}

qsizetype bytesUtf8(QStringView texto)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        if (c < 0x80)
            n += 1;
        else if (c < 0x800)
            n += 2;
        else if (QChar::isHighSurrogate(c))
            n += 4, ++i; // a pair: only valid ones are counted here
        else
            n += 3;
    }
    return n;
}

} // namespace

QString seguro(QStringView raiz, QStringView extension)
{
    const QString ext = limpio(extension);
    QString r = limpio(raiz);
    // With ".pdf" the root may take 255 - 4 = 251 bytes.
    const qsizetype libres = maxBytes - bytesUtf8(ext);
    if (bytesUtf8(r) > libres) {
        // Whole characters only: a letter and its accent, or an emoji's pieces, stay together or go together.
        QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, r);
        qsizetype corte = 0;
        qsizetype usados = 0;
        // toNextBoundary gives -1 past the end, which stops the loop. `corte` is the end of the
        // last character that fitted; if not even the first one fits it stays 0 and the root is
        // emptied.
        for (qsizetype desde = 0, hasta = limites.toNextBoundary(); hasta > 0;
             desde = hasta, hasta = limites.toNextBoundary()) {
            usados += bytesUtf8(QStringView(r).sliced(desde, hasta - desde));
            if (usados > libres)
                break;
            corte = hasta;
        }
        r.truncate(corte);
    }
    return r + ext;
}

} // namespace nombre_archivo
