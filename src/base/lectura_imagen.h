#pragma once

// The one way the app turns the bytes of a picture into pixels: decoded (from any format Qt reads), no
// larger than the caller needs and never enlarged. A JPEG is decoded already shrunk when the reader can
// tell its size from the header, so that a large photo costs a fraction of its full decode. Plain
// QImage work: any thread may call it.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// How a shrunk size is rounded. Both keep the aspect; they part only where a side lands on exactly half
// a pixel, and a picture made one way stays made that way.
enum class RedondeoImagen {
    // The side that meets its bound takes it exactly; the other is its integer ratio, rounded.
    alLimite,
    // One factor for both sides (the smaller of the bounds' factors), each side rounded on its own.
    porFactor,
};

struct LecturaImagen {
    QByteArray bytes;
    // The largest size wanted; a side of 0 or less is not bounded (QSize(ancho, 0) bounds the width only).
    QSize maximo{};
    RedondeoImagen redondeo = RedondeoImagen::alLimite;
    // Turned upright by the picture's own orientation tag (a phone photo's EXIF).
    bool orientar = true;
    // A reader that cannot tell the size before decoding gives the full picture; it is then shrunk
    // smoothly to the bound. Off, such a picture stays as decoded.
    bool reescalarDespues = true;
};

// The picture, shrunk to fit `maximo`; a null image for bytes that do not decode, with the reader's
// reason in `error` when given.
QImage leerImagen(LecturaImagen&& lectura, QString* error = nullptr);

// `original` shrunk to fit `maximo` (unchanged when it fits, or when it is not valid), each side at
// least 1.
QSize tamanoImagen(QSize original, QSize maximo, RedondeoImagen redondeo);
// `imagen` shrunk smoothly to tamanoImagen(); the same image when it fits.
QImage escalarImagen(const QImage& imagen, QSize maximo, RedondeoImagen redondeo);
