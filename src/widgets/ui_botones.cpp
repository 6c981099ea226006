/*
 * Builds the stock push buttons, the filter chips and the form footer. boton prepares the filled,
 * outlined and text buttons, while comoChip turns a button into a checkable chip; both write a
 * dynamic property that names the look for the stylesheet. A stylesheet does not recolour icons,
 * so boton and enPeligro paint them again on the theme's signals, with the button as context so
 * that the connection ends with it. rellenarChips brings a filter row in line with new data and
 * reuses the chips when their object names match in order.
 */
#include "widgets/ui_botones.h"

#include "widgets/dialogos.h"

#include <QBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

// ---- Buttons ---------------------------------------------------------------------------------------------

namespace {

// nombre is the icon's name; calling it icono would hide the function used below. colorIcono
// points to a palette member instead of holding a colour, so each repaint reads the palette of
// that moment.
QPushButton* boton(const QString& texto, const char* tipo, TRol colorIcono, QWidget* parent, const QString& nombre)
{
    auto* b = new QPushButton(texto, parent);
    b->setProperty(kPropTipoBoton, QString::fromLatin1(tipo));
    b->setCursor(Qt::PointingHandCursor);
    // Inside a QDialog push buttons are auto-default unless told otherwise, and would answer Enter
    // when focused.
    b->setAutoDefault(false);
    if (!nombre.isEmpty()) {
        const int lado = int(metrica::iconoBoton);
        b->setIconSize(QSize(lado, lado));
        // The icon follows the blend with the button's text.
        auto pintar = [b, nombre, colorIcono] {
            b->setIcon(icono(nombre, TemaOscuro::i().paleta().*colorIcono, metrica::iconoBoton));
        };
        pintar();
        QObject::connect(&TemaOscuro::i(), &TemaOscuro::paletaCambio, b, pintar);
    }
    return b;
}

} // namespace

QPushButton* botonLleno(const QString& texto, QWidget* parent, const QString& icono)
{
    return boton(texto, "lleno", &TPalette::sobreResalte, parent, icono);
}

QPushButton* botonContorno(const QString& texto, QWidget* parent, const QString& icono)
{
    return boton(texto, "contorno", &TPalette::texto, parent, icono);
}

QPushButton* botonTexto(const QString& texto, QWidget* parent, const QString& icono)
{
    return boton(texto, "texto", &TPalette::acento, parent, icono);
}

QPushButton* botonChip(const QString& texto, bool marcado, QWidget* parent)
{
    auto* b = new QPushButton(texto, parent);
    comoChip(b);
    b->setChecked(marcado);
    return b;
}

void comoChip(QPushButton* b)
{
    b->setProperty(kPropTipoBoton, QStringLiteral("chip"));
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    b->setCheckable(true);
}

void etiquetaChipEnAcento(QPushButton* chip, bool soloMarcado)
{
    chip->setProperty("etiquetaAcento", soloMarcado ? QStringLiteral("marcado") : QStringLiteral("siempre"));
    // A chip already shown has its style from before the property.
    chip->style()->unpolish(chip);
    chip->style()->polish(chip);
}

// The stylesheet set here replaces any the button had of its own. Each call adds another
// connection, so call it once per button. The lambda keeps its own copy of como, so a temporary
// will do.
void enPeligro(QPushButton* b, const Peligro& como, TemaOscuro& tema)
{
    if (!como.icono.isEmpty()) {
        const int lado = int(metrica::iconoBoton);
        b->setIconSize(QSize(lado, lado));
    }
    auto aplicar = [b, como, &tema] {
        // paleta() is the blend at this moment, destino() the palette the switch is heading for.
        // The choice must match the signal connected below: paletaCambio comes with the steps of
        // the blend, cambio with the switch.
        const QColor c = como.conLaMezcla ? tema.paleta().peligro : tema.destino().peligro;
        b->setStyleSheet(como.borde ? QStringLiteral("color: %1; border-color: %1;").arg(c.name())
                                    : QStringLiteral("color: %1;").arg(c.name()));
        if (!como.icono.isEmpty())
            b->setIcon(icono(como.icono, c, metrica::iconoBoton));
    };
    aplicar();
    if (como.conLaMezcla)
        QObject::connect(&tema, &TemaOscuro::paletaCambio, b, aplicar);
    else
        QObject::connect(&tema, &TemaOscuro::cambio, b, aplicar);
}

// ---- FormActions -----------------------------------------------------------------------------------------

FormActions::FormActions(const QString& label, std::function<void()> alPulsar, QWidget* parent) : QWidget(parent)
{
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, metrica::sobreAccionesFormulario, 0, 0);
    fila->setSpacing(metrica::entreBotones);
    fila->addStretch(1);
    _cancelar = botonTexto(QStringLiteral("Cancelar"), this);
    _cancelar->setObjectName(QStringLiteral("formCancelar"));
    _accion = botonLleno(label, this);
    _accion->setObjectName(QStringLiteral("formAccion"));
    _accion->setProperty(dialogos::kPropPredeterminado, true);
    fila->addWidget(_cancelar);
    fila->addWidget(_accion);
    connect(_cancelar, &QPushButton::clicked, this, [this] {
        // A receiver of cancelado may delete the form, so the pointer is checked before closing
        // it.
        QPointer<FormActions> yo(this);
        Q_EMIT cancelado();
        if (yo)
            cerrarFormulario(this);
    });
    connect(_accion, &QPushButton::clicked, this, [f = std::move(alPulsar)] {
        if (f)
            f();
    });
}


namespace {

QPixmap puntoChip(const QColor& color)
{
    QPixmap px(20, 20);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(5, 5, 10, 10));
    return px;
}

// The last colour painted is kept in the colorIcono property, so a refill with the same colour
// does not build the icon again. Without a valid colour the button is left as it is.
void ponerMarca(QPushButton* b, const ChipFiltro& c)
{
    if (!c.color.isValid() || b->property("colorIcono").value<QColor>() == c.color)
        return;
    b->setProperty("colorIcono", c.color);
    b->setIcon(c.icono.isEmpty() ? QIcon(puntoChip(c.color)) : icono(c.icono, c.color, 16));
}

} // namespace

void rellenarChips(QList<QPushButton*>& chips, QBoxLayout* fila, QWidget* parent, std::vector<ChipFiltro> datos)
{
    // Order counts as well as names: chips a, b against data b, a differ at index 0 and are
    // rebuilt. Comparing the sizes first keeps the loop from indexing past chips.
    bool mismos = qsizetype(datos.size()) == chips.size();
    for (std::size_t i = 0; mismos && i < datos.size(); ++i)
        mismos = chips[qsizetype(i)]->objectName() == datos[i].nombre;
    if (mismos) {
        for (std::size_t i = 0; i < datos.size(); ++i) {
            QPushButton* b = chips[qsizetype(i)];
            b->setText(datos[i].texto);
            // setChecked does not emit clicked, so a refill does not run alTocar. The chip keeps
            // the action connected when it was made; the one in datos is dropped.
            b->setChecked(datos[i].marcado);
            ponerMarca(b, datos[i]);
        }
        return;
    }
    // The chip tapped may be among these: they go on the next turn, nameless and hidden until then.
    for (QPushButton* c : std::as_const(chips)) {
        c->setObjectName(QString());
        c->hide();
        c->deleteLater();
    }
    chips.clear();
    // This also takes out the old trailing stretch. Deleting a layout item leaves its widget
    // alone.
    while (QLayoutItem* item = fila->takeAt(0))
        delete item;
    for (ChipFiltro& c : datos) {
        auto* chip = botonChip(c.texto, c.marcado, parent);
        chip->setObjectName(c.nombre);
        ponerMarca(chip, c);
        QObject::connect(chip, &QPushButton::clicked, parent, std::move(c.alTocar));
        fila->addWidget(chip);
        chips.append(chip);
    }
    fila->addStretch(1);
}
