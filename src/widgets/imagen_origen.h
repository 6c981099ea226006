#pragma once

// Where a picture comes from, on the desktop: the source sheet ("Tomar foto" / "Elegir de la galería"),
// the desktop's file dialog for pictures, and the computer's camera through Qt Multimedia. Screens get
// their picker from selectorPara(), which tests replace with one of their own.

#include "nube/imagenes.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class SelectorImagenVentana : public SelectorImagen {
public:
    explicit SelectorImagenVentana(QWidget* contexto) : _contexto(contexto) {}

    QCoro::Task<std::optional<Origen>> origen() override;
    QCoro::Task<std::optional<QByteArray>> tomar(Origen origen, int lado) override;

    // The bytes (PNG) of a captured frame, scaled down to fit `lado` × `lado`.
    static QByteArray bytesDeCaptura(const QImage& imagen, int lado);

private:
    QCoro::Task<std::optional<QByteArray>> _galeria();
    QCoro::Task<std::optional<QByteArray>> _camara(int lado);

    QPointer<QWidget> _contexto;
};

using FabricaSelectorImagen = std::function<std::unique_ptr<SelectorImagen>(QWidget* contexto)>;
// Null puts the desktop's pickers back.
void instalarSelectorImagen(FabricaSelectorImagen fabrica);
std::unique_ptr<SelectorImagen> selectorPara(QWidget* contexto);
