/*
 * Builds and runs the form for one category. editarCategoria opens it through the shared record
 * editor; the line edits hold the typed texts and _color the chosen colour, and datos() gathers
 * the three for saving. Starting values, parsing and the rules for saving and deleting come from
 * the categorias functions, while the form adds the check of its numeric fields, the fresh look-up
 * of the record being edited, the toast and the closing.
 */
#include "screens/categorias/categorias_formulario.h"

#include "data/store.h"
#include "screens/categorias/categorias_metricas.h"
#include "widgets/campo.h"
#include "widgets/dialogos.h"
#include "widgets/formulario_registro.h"
#include "widgets/numero.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace m = metrica::categorias;

namespace {

// The categories as their form finds them again.
Registros<Categoria> registrosCategoria(Store& store)
{
    // The look-up keeps a reference to the store, so the store must outlive the form that uses it.
    return {[&store](const QString& id) { return store.categoria(id); }, QStringLiteral("Esta categoría")};
}

// The stored 64-bit value is cut to its low 32 bits and read as ARGB: 0xFF0B97A9 gives alpha FF,
// red 0B, green 97 and blue A9.
QColor colorDe(std::int64_t argb) { return QColor::fromRgba(QRgb(std::uint32_t(argb))); }


} // namespace

MuestraColor::MuestraColor(std::int64_t color, QWidget* parent) : QAbstractButton(parent), _color(color)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setProperty(kPropFocoPropio, true);
    // The ring and the focus outline take their colours from the theme while painting, so a theme
    // change needs a repaint.
    repintarConTema(this);
}

QSize MuestraColor::sizeHint() const { return {int(m::muestra), int(m::muestra)}; }

void MuestraColor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, m::muestra, m::muestra);
    p.setPen(Qt::NoPen);
    p.setBrush(colorDe(_color));
    p.drawEllipse(r);
    if (isChecked()) {
        // The ring lies inside the circle, as a border does.
        const double m = m::anilloMuestra / 2;
        // A pen is centred on its path, so moving the ellipse in by half the pen's width keeps the
        // ring's outer edge on the circle. The local m does not get in the way of m::, because a
        // name before :: is never looked up as a variable.
        p.setPen(QPen(t(this).texto, m::anilloMuestra));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r.adjusted(m, m, -m, -m));
    }
    if (hasFocus()) {
        p.setPen(QPen(t(this).acento, metrica::grosorFoco, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
    }
}

FormularioCategoria::FormularioCategoria(Store& store, std::shared_ptr<Categoria> categoria, QWidget* parent)
    : QWidget(parent), _store(store), _categoria(std::move(categoria))
{
    setObjectName(QStringLiteral("formularioCategoria"));
    const categorias::Datos d = categorias::datosIniciales(_store, _categoria.get());
    _color = d.color;

    auto* col = columnaFormulario(this);

    _nombre = new QLineEdit(d.nombre, this);
    _nombre->setObjectName(QStringLiteral("nombre"));
    col->addWidget(new CampoEtiquetado(QStringLiteral("Nombre"), _nombre, this));

    auto* conSufijo = new QWidget(this);
    auto* filaObjetivo = new QHBoxLayout(conSufijo);
    filaObjetivo->setContentsMargins(0, 0, 0, 0);
    filaObjetivo->setSpacing(m::sufijoCampo);
    _objetivo = new QLineEdit(d.objetivo, conSufijo);
    _objetivo->setObjectName(QStringLiteral("objetivo"));
    campoNumerico(_objetivo);
    filaObjetivo->addWidget(_objetivo, 1);
    auto* sufijo = new TEtiqueta(QStringLiteral("%"), rampa::tituloInterruptor, &TPalette::textoSuave, conSufijo);
    sufijo->setObjectName(QStringLiteral("sufijo"));
    filaObjetivo->addWidget(sufijo);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Margen objetivo"), conSufijo, this));

    auto* bloqueColor = new QVBoxLayout;
    bloqueColor->setSpacing(m::bajoEtiquetaColor);
    bloqueColor->addWidget(new TEtiqueta(QStringLiteral("Color"), rampa::categorias::etiquetaColor, &TPalette::texto,
                                         this));
    auto* filaColores = new QHBoxLayout;
    filaColores->setSpacing(m::entreMuestras);
    // The swatches are appended in the order of kColores, so the index that marcada() returns is
    // also an index into that array.
    for (std::size_t i = 0; i < categorias::kColores.size(); ++i) {
        auto* m = new MuestraColor(categorias::kColores[i], this);
        m->setObjectName(QStringLiteral("color%1").arg(i));
        connect(m, &QAbstractButton::clicked, this, [this, c = categorias::kColores[i]] { elegirColor(c); });
        filaColores->addWidget(m);
        _muestras.append(m);
    }
    filaColores->addStretch(1);
    bloqueColor->addLayout(filaColores);
    col->addLayout(bloqueColor);

    // A new category passes an empty function in place of the delete action, as there is nothing
    // to delete yet.
    const PieFormulario pie = pieFormulario(
        col, [this] { guardar(); }, QStringLiteral("eliminarCategoria"),
        _categoria ? std::function<void()>([this] { eliminar(); }) : nullptr, this);
    _eliminar = pie.eliminar;
    _acciones = pie.acciones;

    // Needs the swatches to exist. A stored colour outside the eight marks none of them but stays
    // in _color, so saving without a new choice keeps it.
    elegirColor(_color);
    // Queued so that the focus is set from the event loop, after this constructor has returned;
    // the QPointer covers a field destroyed before then.
    QMetaObject::invokeMethod(
        _nombre,
        [c = QPointer<QLineEdit>(_nombre)] {
            if (c)
                c->setFocus();
        },
        Qt::QueuedConnection);
}

int FormularioCategoria::marcada() const
{
    for (int i = 0; i < _muestras.size(); ++i)
        if (_muestras[i]->isChecked())
            return i;
    return -1;
}

categorias::Datos FormularioCategoria::datos() const { return {_nombre->text(), _objetivo->text(), _color}; }

void FormularioCategoria::elegirColor(std::int64_t color)
{
    _color = color;
    // A checkable button toggles itself before clicked is emitted, so clicking the chosen swatch
    // unchecks it. Setting every swatch here checks it again and clears the others.
    for (MuestraColor* m : std::as_const(_muestras))
        m->setChecked(m->color() == color);
}

void FormularioCategoria::guardar()
{
    const categorias::Datos d = datos();
    // A blank name stops first, without a message, and the numeric fields are then not examined.
    if (d.nombre.trimmed().isEmpty() || !camposNumericosLegibles(this))
        return;
    std::shared_ptr<Categoria> destino;
    // An edited record is looked up again by id, because the object the form was opened with may
    // have been replaced in the store. For a new category destino stays null, which
    // categorias::guardar takes as the order to create one.
    if (_categoria && !(destino = registrosCategoria(_store).vigente(this, _categoria->id)))
        return;
    // A null result means that nothing was saved, and the form stays open with what was typed.
    if (auto guardada = categorias::guardar(_store, destino, d))
        cerrarConRegistro(this, guardada);
}

void FormularioCategoria::eliminar()
{
    if (!_categoria)
        return;
    if (!categorias::eliminar(_store, _categoria)) {
        toast(this, categorias::mensajeNoSeBorra());
        return;
    }
    cerrarFormulario(this);
}

QCoro::Task<std::shared_ptr<Categoria>> editarCategoria(QWidget* contexto, Store& store,
                                                        std::shared_ptr<Categoria> categoria)
{
    const QString titulo = categoria ? QStringLiteral("Editar categoría") : QStringLiteral("Nueva categoría");
    // Capturing the shared_ptr by value keeps the record alive until the form is built, even if
    // the store drops it meanwhile.
    return editarRegistro(contexto, registrosCategoria(store), titulo, [&store, categoria](Formulario*) -> QWidget* {
        return new FormularioCategoria(store, categoria);
    });
}
