#include "base/lectura_imagen.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {

int redondeado(double x) { return std::max(1, int(std::lround(x))); }

} // namespace

QSize tamanoImagen(QSize original, QSize maximo, RedondeoImagen redondeo)
{
    const int w = original.width(), h = original.height();
    const int mw = maximo.width(), mh = maximo.height();
    const bool anchoAcotado = mw > 0, altoAcotado = mh > 0;
    if (!original.isValid() || original.isEmpty() || (!anchoAcotado && !altoAcotado)
        || ((!anchoAcotado || w <= mw) && (!altoAcotado || h <= mh)))
        return original;
    if (redondeo == RedondeoImagen::porFactor) {
        double factor = anchoAcotado ? double(mw) / w : double(mh) / h;
        if (anchoAcotado && altoAcotado)
            factor = std::min(factor, double(mh) / h);
        return {redondeado(w * factor), redondeado(h * factor)};
    }
    // The height binds when its bound leaves the smaller share of the picture: mh / h < mw / w.
    if (altoAcotado && (!anchoAcotado || qint64(mh) * w < qint64(mw) * h))
        return {redondeado(double(w) * mh / h), mh};
    return {mw, redondeado(double(h) * mw / w)};
}

QImage escalarImagen(const QImage& imagen, QSize maximo, RedondeoImagen redondeo)
{
    const QSize destino = tamanoImagen(imagen.size(), maximo, redondeo);
    if (destino == imagen.size())
        return imagen;
    return imagen.scaled(destino, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage leerImagen(LecturaImagen&& lectura, QString* error)
{
    QBuffer entrada;
    entrada.setData(lectura.bytes);
    entrada.open(QIODevice::ReadOnly);
    QImageReader lector(&entrada);
    lector.setAutoTransform(lectura.orientar);
    // The size from the header, before decoding: the decoder then does only the work the bound needs. The
    // bound is for the picture as it will stand; a quarter turn happens after the decoder scales, so a
    // photo taken upright is measured on its turned sides and scaled on its stored ones.
    const bool girada = lectura.orientar && (lector.transformation() & QImageIOHandler::TransformationRotate90);
    const QSize guardado = lector.size();
    const QSize original = girada ? guardado.transposed() : guardado;
    const QSize destino = tamanoImagen(original, lectura.maximo, lectura.redondeo);
    if (original.isValid() && destino != original)
        lector.setScaledSize(girada ? destino.transposed() : destino);
    QImage imagen = lector.read();
    if (imagen.isNull()) {
        if (error)
            *error = lector.errorString();
        return imagen;
    }
    if (lectura.reescalarDespues)
        imagen = escalarImagen(imagen, lectura.maximo, lectura.redondeo);
    return imagen;
}
