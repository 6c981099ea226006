#include "raiz/aviso_archivo.h"

#include "theme/t_theme.h"
#include "widgets/etiqueta.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr QMargins kRelleno{20, 12, 20, 12};
constexpr int kLadoIcono = 22;
constexpr int kIconoTexto = 12;
constexpr int kEntreLineas = 4;
constexpr int kAnchoMinimo = 360;

// The path as the user's own system writes it, breakable after each separator so that a long one
// wraps at a narrow width instead of running out of the strip.
QString rutaPartible(const QString& ruta)
{
    QString r = QDir::toNativeSeparators(ruta);
    const QChar separador = QDir::separator();
    r.replace(separador, QString(separador) + QChar(0x200B));
    return r;
}

} // namespace

AvisoArchivo::AvisoArchivo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("avisoArchivo"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(kRelleno);
    fila->setSpacing(kIconoTexto);
    auto* icono = new QWidget(this);
    icono->setObjectName(QStringLiteral("iconoAvisoArchivo"));
    icono->setFixedSize(kLadoIcono, kLadoIcono);
    fila->addWidget(icono, 0, Qt::AlignTop);

    auto* col = new QVBoxLayout;
    col->setSpacing(kEntreLineas);
    _titulo = new TEtiqueta({}, rampa::tituloInterruptor, &TPalette::peligro, this);
    _titulo->setObjectName(QStringLiteral("tituloAvisoArchivo"));
    _titulo->setTexto(kTitulo);
    _cuerpo = new TEtiqueta({}, rampa::cuerpo, &TPalette::texto, this);
    _cuerpo->setObjectName(QStringLiteral("textoAvisoArchivo"));
    _detalle = new TEtiqueta({}, rampa::ayuda, &TPalette::textoSuave, this);
    _detalle->setObjectName(QStringLiteral("detalleAvisoArchivo"));
    for (TEtiqueta* e : {_titulo, _cuerpo, _detalle}) {
        e->setModo(TEtiqueta::Modo::ajustar);
        col->addWidget(e);
    }
    fila->addLayout(col, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    repintarConTema(this);
    hide();
}

QString AvisoArchivo::texto(const QString& ruta)
{
    return QStringLiteral("El archivo ") + rutaPartible(ruta)
         + QStringLiteral(" está dañado o no se puede abrir, y Tendalia no lo tocará: lo que ves ahora no viene "
                          "de ese archivo y nada de lo que cambies se guardará. Cierra Tendalia y pon en su "
                          "lugar una copia buena del archivo; si lo quitas de esa carpeta, Tendalia empezará "
                          "de nuevo sin él.");
}

QString AvisoArchivo::detalle(const QString& motivo) { return QStringLiteral("Detalle: ") + motivo; }

void AvisoArchivo::mostrar(const QString& ruta, const QString& motivo)
{
    if (ruta.isEmpty()) {
        _ruta.clear();
        hide();
        return;
    }
    // Asked again at every notice of the Store: only a change is laid out again.
    if (ruta == _ruta && motivo == _motivo && !isHidden())
        return;
    _ruta = ruta;
    _motivo = motivo;
    _cuerpo->setTexto(texto(ruta));
    _detalle->setTexto(detalle(motivo));
    _detalle->setVisible(!motivo.isEmpty());
    show();
    updateGeometry();
}

QSize AvisoArchivo::minimumSizeHint() const
{
    // The window gives the strip its text's height at the strip's real width (heightForWidth).
    return {0, 0};
}

int AvisoArchivo::heightForWidth(int ancho) const
{
    // The window's minimum height adds this at the window's minimum width, where the text would wrap a
    // few letters a line and make the window taller than the screen.
    return QWidget::heightForWidth(std::max(ancho, kAnchoMinimo));
}

void AvisoArchivo::paintEvent(QPaintEvent*)
{
    const TPalette& pal = t(this);
    QPainter p(this);
    p.fillRect(rect(), pal.peligroSuave);
    p.fillRect(QRect(0, height() - 1, width(), 1), pal.borde);
    if (auto* icono = findChild<QWidget*>(QStringLiteral("iconoAvisoArchivo")))
        pintarIcono(p, QRectF(icono->geometry()), QStringLiteral("error_outline"), pal.peligro, kLadoIcono);
}
