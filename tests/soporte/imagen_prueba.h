#pragma once

// Test pictures as the app receives them from a camera, a file or the backend: encoded bytes.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

// `img` encoded as `formato` ("PNG", "JPEG", …).
inline QByteArray bytesDeImagen(const QImage& img, const char* formato = "PNG")
{
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, formato);
    return b;
}

// A picture of one colour, `ancho` × `alto`, encoded as `formato`.
inline QByteArray imagenLisa(int ancho, int alto, QColor color = Qt::red, const char* formato = "PNG")
{
    QImage img(ancho, alto, QImage::Format_RGB32);
    img.fill(color);
    return bytesDeImagen(img, formato);
}
