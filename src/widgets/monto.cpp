/*
 * A money field's edits pass through a validator that rewrites them as formatted amounts, while
 * the field itself adds a painted prefix and a height that fits its type. The bolívar line turns a
 * dollar amount into text and hides itself while there is none. Both keep up through events: the
 * field recomputes its margin and height on font and style changes, the line its text when the
 * rate, the amount or its parent changes.
 */
#include "widgets/monto.h"

#include "moneda/tasa.h"
#include "theme/t_theme.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QFontMetricsF>

#include <cmath>

// ---- Field -------------------------------------------------------------------------------------------------

QValidator::State ValidadorMonto::validate(QString& texto, int& cursor) const
{
    // The text is rewritten in place and then accepted, so no edit is refused here. `_anterior`
    // must still hold the text from before this edit when the formatter runs, and is replaced only
    // afterwards.
    texto = MontoFormatter::formatEditUpdate(_anterior, texto);
    cursor = static_cast<int>(texto.size());
    _anterior = texto;
    return Acceptable;
}

void montoFormatters(QLineEdit* campo)
{
    // A field set up twice keeps its one validator.
    auto* v = campo->findChild<ValidadorMonto*>(QString(), Qt::FindDirectChildrenOnly);
    if (!v)
        v = new ValidadorMonto(campo);
    // Through the rule once, so that even an empty field shows 0,00.
    const QString texto = MontoFormatter::formatEditUpdate(campo->text(), campo->text());
    // Comes before setText() below, which sends the text through validate() and needs this as the
    // previous text.
    v->empezarCon(texto);
    campo->setValidator(v);
    campo->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText);
    campo->setText(texto);
}

CampoMonto::CampoMonto(double valor, const QString& prefijo, QWidget* parent)
    : QLineEdit(formatearMonto(valor), parent), _prefijo(prefijo)
{
    montoFormatters(this);
    ajustarMargen();
    ajustarAlto();
    repintarConTema(this);
}

void CampoMonto::setPrefijo(const QString& prefijo)
{
    _prefijo = prefijo;
    ajustarMargen();
    update();
}

void CampoMonto::ajustarMargen()
{
    const QMargins m = textMargins();
    // The left margin is exactly the prefix's width, so the typed text begins where the painted
    // prefix ends.
    setTextMargins(QFontMetrics(font()).horizontalAdvance(_prefijo), m.top(), m.right(), m.bottom());
}

void CampoMonto::changeEvent(QEvent* e)
{
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        ajustarMargen();
        ajustarAlto();
    }
}

bool CampoMonto::event(QEvent* e)
{
    const bool r = QLineEdit::event(e);
    // Polishing gives the field the theme's height again.
    if (e->type() == QEvent::Polish)
        ajustarAlto();
    return r;
}

// The theme makes every field as tall as one line of body text in its padding. A line edit draws its
// text clipped to that box, so an amount in larger type ("Registrar abono") lost the foot of its line:
// the comma's tail, and 1.234,50 read 1.234.50. A field in larger type is as tall as its whole line.
void CampoMonto::ajustarAlto()
{
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    // Measured in a box far taller than a field, so that the difference between the two heights is
    // what the style takes for frame and padding.
    opt.rect.setHeight(4 * int(metrica::altoControl));
    const QRect caja = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    const QMargins m = textMargins();
    const int alto = QFontMetrics(font()).height() + (opt.rect.height() - caja.height()) + m.top() + m.bottom();
    // 0 means that the theme's height is enough. If that height were 44, a line of 40 with 16 of
    // padding would take 56, while a line of 20 would need 36 and give 0.
    const int nuevo = alto > int(metrica::altoControl) ? alto : 0;
    // The remembered height alone is not enough to stop here: polishing can put the theme's limits
    // back while `_altoPropio` still holds the larger value.
    if (nuevo == _altoPropio && (nuevo == 0 || (minimumHeight() == nuevo && maximumHeight() == nuevo)))
        return;
    const bool tenia = _altoPropio != 0;
    _altoPropio = nuevo;
    if (nuevo) {
        setMinimumHeight(nuevo);
        setMaximumHeight(nuevo);
    } else if (tenia) {
        setMinimumHeight(int(metrica::altoControl));
        setMaximumHeight(int(metrica::altoControl));
    }
}

void CampoMonto::paintEvent(QPaintEvent* e)
{
    QLineEdit::paintEvent(e);
    if (_prefijo.isEmpty())
        return;
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    // This rectangle does not leave out the text margins, so its left edge is where the room kept
    // for the prefix begins.
    const QRect contenido = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    QPainter p(this);
    p.setFont(font());
    p.setPen(isEnabled() ? t(this).textoSuave : t(this).borde);
    p.drawText(contenido, Qt::AlignVCenter | Qt::AlignLeft, _prefijo);
}

// ---- Bolívar line ------------------------------------------------------------------------------------------

Bolivares::Bolivares(const Tasa& hoy, double amountUsd, std::optional<double> tasa, double fontSize,
                     Qt::Alignment textAlign, QWidget* parent)
    : QWidget(parent), _hoy(hoy), _usd(amountUsd), _tasa(tasa), _alineacion(textAlign)
{
    setObjectName(QStringLiteral("bolivares"));
    setFont(fuente(fontSize, rampa::pesoBolivares));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The service is held by reference, so it must outlive this widget.
    connect(&hoy, &Tasa::cambio, this, &Bolivares::actualizar);
    repintarConTema(this);
    actualizar();
}

void Bolivares::setAmountUsd(double usd)
{
    _usd = usd;
    actualizar();
}

void Bolivares::setTasa(std::optional<double> tasa)
{
    _tasa = tasa;
    actualizar();
}

void Bolivares::actualizar()
{
    const auto nuevo = enBs(_hoy, _usd, _tasa);
    const bool cambioTexto = nuevo != _texto;
    _texto = nuevo;
    if (!_texto) {
        if (!isHidden()) {
            hide();
            // Remembers that the line hid itself, so that a returning text does not show a line
            // that other code had hidden.
            _ocultadoPorMi = true;
        }
    } else if (_ocultadoPorMi && parentWidget()) {
        // Without a parent, show() would open a window of its own; it waits until it has one.
        _ocultadoPorMi = false;
        show();
    }
    if (cambioTexto) {
        updateGeometry();
        update();
    }
}

bool Bolivares::event(QEvent* e)
{
    // A show() held back for lack of a parent can happen now.
    if (e->type() == QEvent::ParentChange)
        actualizar();
    return QWidget::event(e);
}

QSize Bolivares::sizeHint() const
{
    const QFontMetricsF fm(font());
    const int alto = enPixeles(altoLinea(font()));
    return {_texto ? int(std::ceil(fm.horizontalAdvance(*_texto))) + 1 : 0, alto};
}

// With a minimum width of 0 a layout may narrow the line; painting then cuts the text to the width
// it got.
QSize Bolivares::minimumSizeHint() const { return {0, enPixeles(altoLinea(font()))}; }

void Bolivares::paintEvent(QPaintEvent*)
{
    if (!_texto)
        return;
    QPainter p(this);
    p.setFont(font());
    p.setPen(t(this).textoSuave);
    _cortado.cortar(font(), *_texto, width());
    _cortado.pintar(p, QRectF(rect()), (_alineacion & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}
