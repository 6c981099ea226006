#include "shell/notificaciones_pintor.h"

#include "shell/notificaciones_modelo.h"
#include "theme/t_theme.h"
#include "widgets/columna_tarjetas.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr TipoTexto kTituloNoLeida = rampa::fila.con(rampa::pesoExtra);
constexpr TipoTexto kTituloLeida = rampa::fila.con(rampa::pesoSeminegrita);
constexpr TipoTexto kDetalle = rampa::detalle;
constexpr TipoTexto kHace = rampa::menudo;
constexpr int kRelleno = 10;
constexpr int kIniciales = 38;
constexpr int kTrasIniciales = 12;
constexpr int kBajoTitulo = 2;
constexpr int kAntesHora = 8;
constexpr int kSobrePunto = 6;
constexpr int kPunto = 8;
constexpr double kRadioFila = 14;
constexpr double kOpacidadNoLeida = 0.6;
// A wrapped text's narrowest width is its longest word, up to this.
constexpr int kPalabraMaxima = 160;

// A text that wraps, measured as the app's labels measure themselves: one line at least, its natural
// width as the width it asks for, its longest word as the narrowest it takes.
struct Medida {
    int pide = 0;
    int minimo = 0;
};

int altoLineaPx(const QFont& f) { return enPixeles(altoLinea(f)); }

Medida medir(const QFont& f, const QString& texto)
{
    const QFontMetricsF fm(f);
    Medida m;
    m.pide = int(std::ceil(texto.contains(u'\n') ? anchoAjustado(f, texto) : fm.horizontalAdvance(texto)));
    double palabra = 0;
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    for (const QString& p : texto.split(blancos, Qt::SkipEmptyParts))
        palabra = std::max(palabra, fm.horizontalAdvance(p));
    m.minimo = std::min(int(std::ceil(palabra)), kPalabraMaxima);
    m.pide = std::max(m.pide, m.minimo);
    return m;
}

int altoAncho(const QFont& f, const QString& texto, int ancho)
{
    if (texto.isEmpty())
        return altoLineaPx(f);
    return std::max(altoLineaPx(f), enPixeles(altoAjustado(f, texto, std::max(1, ancho))));
}

// The widths of the texts' column and the time's column in `espacio`. The texts stretch, so they ask for
// no more than their narrowest: the time keeps its whole width, and only once the texts are down to their
// narrowest does it give way too.
std::array<int, 2> repartir(int espacio, const Medida& textos, const Medida& hora)
{
    if (espacio >= textos.minimo + hora.pide)
        return {espacio - hora.pide, hora.pide};
    return {textos.minimo, std::max(hora.minimo, espacio - textos.minimo)};
}

// Half of `v`, rounded half up, as the row's box layout shares a height out.
int mitad(int v) { return v - v / 2; }

// Two texts one over the other in `alto`: each gets half of it, or what it needs when that is more.
std::array<int, 2> apilar(int alto, int primero, int segundo)
{
    const int espacio = alto - kBajoTitulo;
    int a = mitad(espacio);
    int b = espacio - a;
    if (a < primero) {
        a = primero;
        b = std::max(segundo, espacio - a);
    } else if (b < segundo) {
        b = segundo;
        a = std::max(primero, espacio - b);
    }
    return {a, b};
}

} // namespace

NotificacionesPintor::NotificacionesPintor(const QAbstractItemModel* filas) : _filas(filas) {}

int NotificacionesPintor::cantidad() const { return _filas->rowCount(); }

QString NotificacionesPintor::clave(int fila) const { return _filas->index(fila, 0).data(rolId).toString(); }

int NotificacionesPintor::alto(int fila, int ancho) const { return geometria(ancho, _filas->index(fila, 0)).alto; }

NotificacionesPintor::Geometria NotificacionesPintor::geometria(int ancho, const QModelIndex& indice)
{
    const QString titulo = indice.data(Qt::DisplayRole).toString();
    const QString detalle = indice.data(NotificacionesRasgos::rolDetalle).toString();
    const QString hace = indice.data(NotificacionesRasgos::rolHace).toString();
    const bool leida = indice.data(NotificacionesRasgos::rolLeida).toBool();
    const QFont fTitulo = fuente(leida ? kTituloLeida : kTituloNoLeida);
    const QFont fDetalle = fuente(kDetalle);
    const QFont fHace = fuente(kHace);

    const Medida mTitulo = medir(fTitulo, titulo);
    const Medida mDetalle = medir(fDetalle, detalle);
    const Medida mTextos{std::max(mTitulo.pide, mDetalle.pide), std::max(mTitulo.minimo, mDetalle.minimo)};
    const Medida mHace = medir(fHace, hace);
    const Medida mDerecha{std::max(mHace.pide, leida ? 0 : kPunto), mHace.minimo};
    const int espacio = ancho - 2 * kRelleno - kIniciales - kTrasIniciales - kAntesHora;
    const auto [anchoTextos, anchoDerecha] = repartir(espacio, mTextos, mDerecha);

    const int altoTitulo = altoAncho(fTitulo, titulo, anchoTextos);
    const int altoDetalle = altoAncho(fDetalle, detalle, anchoTextos);
    const int anchoHace = std::min(mHace.pide, anchoDerecha);
    const int altoHace = altoAncho(fHace, hace, anchoHace);
    const int alto = std::max({kIniciales, altoTitulo + kBajoTitulo + altoDetalle,
                               altoHace + (leida ? 0 : kSobrePunto + kPunto)});

    Geometria g;
    g.alto = alto + 2 * kRelleno;
    g.iniciales = QRectF(kRelleno, kRelleno, kIniciales, kIniciales);
    const int xTextos = kRelleno + kIniciales + kTrasIniciales;
    const auto [filaTitulo, filaDetalle] = apilar(alto, altoTitulo, altoDetalle);
    g.titulo = QRectF(xTextos, kRelleno, anchoTextos, filaTitulo);
    g.detalle = QRectF(xTextos, kRelleno + filaTitulo + kBajoTitulo, anchoTextos, filaDetalle);
    const int finDerecha = xTextos + anchoTextos + kAntesHora + anchoDerecha;
    g.hace = QRectF(finDerecha - anchoHace, kRelleno, anchoHace, altoHace);
    if (!leida)
        g.punto = QRectF(finDerecha - std::min(kPunto, anchoDerecha), kRelleno + altoHace + kSobrePunto, kPunto,
                         kPunto);
    return g;
}

void NotificacionesPintor::pintar(QPainter& p, int fila, const QRectF& caja,
                                  const ColumnaTarjetas::Estado& estado) const
{
    // Neither hover, press nor focus changes a notice's look: the same painting in every state.
    const QModelIndex indice = _filas->index(fila, 0);
    const TPalette& pal = estado.paleta;
    const Geometria g = geometria(int(caja.width()), indice);
    const bool leida = indice.data(NotificacionesRasgos::rolLeida).toBool();
    if (!leida) {
        QPainterPath forma;
        forma.addRoundedRect(QRectF(0, 0, caja.width(), g.alto), kRadioFila, kRadioFila);
        QColor fondo = pal.acentoSuave;
        fondo.setAlphaF(fondo.alphaF() * kOpacidadNoLeida);
        p.fillPath(forma, fondo);
    }
    pintarIniciales(p, g.iniciales, indice.data(NotificacionesRasgos::rolVendedor).toString(), pal);
    const auto texto = [&p](const QRectF& r, const QFont& f, const QColor& color, Qt::Alignment alineacion,
                            const QString& s) {
        p.setFont(f);
        p.setPen(color);
        pintarAjustado(p, r, alineacion | Qt::AlignVCenter, s);
    };
    texto(g.titulo, fuente(leida ? kTituloLeida : kTituloNoLeida), pal.texto, Qt::AlignLeft,
          indice.data(Qt::DisplayRole).toString());
    texto(g.detalle, fuente(kDetalle), pal.textoSuave, Qt::AlignLeft,
          indice.data(NotificacionesRasgos::rolDetalle).toString());
    texto(g.hace, fuente(kHace), pal.textoSuave, Qt::AlignRight, indice.data(NotificacionesRasgos::rolHace).toString());
    if (!g.punto.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(pal.acento);
        p.drawRoundedRect(g.punto, kPunto / 2.0, kPunto / 2.0);
    }
}
