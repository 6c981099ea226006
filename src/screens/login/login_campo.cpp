#include "screens/login/login_campo.h"

#include "theme/t_theme.h"
#include "screens/login/login_metricas.h"

#include <QPainter>
#include <QToolButton>

namespace {

// Room above the outline for the floated label, which sits on it.
constexpr int kSobreBorde = 8;
// The stylesheet's own rule for the password character, so that the bullet is the same on every platform
// (Fusion draws a larger black circle).
const QString kHoja = QStringLiteral("QLineEdit { margin-top: %1px; }").arg(kSobreBorde);
const QString kHojaClave = QStringLiteral("QLineEdit { margin-top: %1px; lineedit-password-character: 8226; }")
                               .arg(kSobreBorde);
constexpr int kLadoOjo = 36;
constexpr int kHuecoIcono = 10;
constexpr int kAireEtiqueta = 4;

} // namespace

CampoLogin::CampoLogin(const QString& etiqueta, const QString& icono, bool clave, QWidget* parent)
    : QLineEdit(parent), _etiqueta(etiqueta), _icono(icono)
{
    setAccessibleName(etiqueta);
    setFont(fuente(rampa::login::campo));
    const int izquierda = int(metrica::login::iconoCampo) + kHuecoIcono;
    int derecha = 0;
    // Polished first, so that the widget's own rules replace what the line edit read from the app's
    // stylesheet while it was being built (its password character among them).
    ensurePolished();
    setStyleSheet(clave ? kHojaClave : kHoja);
    if (clave) {
        setEchoMode(QLineEdit::Password);
        _ojo = new QToolButton(this);
        _ojo->setObjectName(QStringLiteral("verClave"));
        _ojo->setCursor(Qt::ArrowCursor);
        // Tab goes from field to field; the eye is for the mouse.
        _ojo->setFocusPolicy(Qt::NoFocus);
        _ojo->setIconSize(QSize(int(metrica::login::iconoCampo), int(metrica::login::iconoCampo)));
        _ojo->setFixedSize(kLadoOjo, kLadoOjo);
        connect(_ojo, &QToolButton::clicked, this, &CampoLogin::ojoPulsado);
        connect(&TemaOscuro::i(), &TemaOscuro::paletaCambio, this, &CampoLogin::pintarOjo);
        pintarOjo();
        derecha = kLadoOjo - int(metrica::rellenoCampo) + 8;
    }
    setTextMargins(izquierda, 0, derecha, 0);
    repintarConTema(this);
}

void CampoLogin::setVerClave(bool ver)
{
    if (!_ojo)
        return;
    _ver = ver;
    setEchoMode(ver ? QLineEdit::Normal : QLineEdit::Password);
    pintarOjo();
}

void CampoLogin::pintarOjo()
{
    if (!_ojo)
        return;
    // Open while the text is hidden (press to see it), crossed out while it shows.
    const QString nombre = _ver ? QStringLiteral("visibility_off") : QStringLiteral("visibility");
    _ojo->setIcon(icono(nombre, t(this).textoSuave, metrica::login::iconoCampo));
    _ojo->setToolTip(_ver ? QStringLiteral("Ocultar contraseña") : QStringLiteral("Mostrar contraseña"));
}

bool CampoLogin::flotando() const { return hasFocus() || !text().isEmpty(); }

void CampoLogin::resizeEvent(QResizeEvent* e)
{
    QLineEdit::resizeEvent(e);
    if (_ojo)
        _ojo->move(width() - kLadoOjo - 6, kSobreBorde + (height() - kSobreBorde - kLadoOjo) / 2);
}

void CampoLogin::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    update();
}

void CampoLogin::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    update();
}

void CampoLogin::paintEvent(QPaintEvent* e)
{
    QLineEdit::paintEvent(e);
    const TPalette& pal = t(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double lado = metrica::login::iconoCampo;
    const double x = metrica::rellenoCampo;
    const QColor colorIcono = hasFocus() ? pal.acento : pal.textoSuave;
    const QRectF caja(0, kSobreBorde, width(), height() - kSobreBorde);
    pintarIcono(p, QRectF(x, caja.center().y() - lado / 2, lado, lado), _icono, colorIcono, lado);

    const double xTexto = x + lado + kHuecoIcono;
    if (flotando()) {
        // On the upper edge, over the outline, on the field's own background.
        const QFont f = fuente(rampa::login::etiquetaFlotante);
        const double ancho = QFontMetricsF(f).horizontalAdvance(_etiqueta);
        const double alto = altoLinea(f);
        const QRectF fondo(xTexto - kAireEtiqueta, kSobreBorde - alto / 2, ancho + 2 * kAireEtiqueta, alto);
        p.fillRect(fondo, pal.fondo);
        p.setFont(f);
        p.setPen(hasFocus() ? pal.acento : pal.textoSuave);
        pintarLinea(p, fondo.adjusted(kAireEtiqueta, 0, -kAireEtiqueta, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    _etiqueta);
    } else {
        p.setFont(font());
        p.setPen(pal.textoSuave);
        const double derecha = _ojo ? kLadoOjo + 6 : metrica::rellenoCampo;
        pintarLinea(p, QRectF(xTexto, caja.top(), width() - xTexto - derecha, caja.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, _etiqueta);
    }
}
