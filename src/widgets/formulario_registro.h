#pragma once

// The scaffold of the app's forms, in two shapes.
//
// A record's form. The body saves into the Store and closes the form with the saved
// record's id; editarRegistro then looks the record up again, since the list may have changed while the
// form was open and nothing holds a reference into it across the wait. Before a save writes into the
// record it edits, the body looks it up again the same way (`Registros::vigente`): sync may have
// removed it meanwhile, and an edit of a record nobody holds any more would be lost without a word.
//
// An operation's form (a payment, an order, a checkout, a member, a commission, a purchase, a stock count):
// its action looks up again, by id, every record it acts on (`Registros::vigente`), acts only on records
// that are still there, and closes with what the operation came to (`cerrarConResultado`). A failure it
// can tell (a refused amount, a record gone, a backend that said no) is shown on the form, which stays
// open with what was typed. `ejecutarOperacion` opens it and reports the result where it was opened,
// once the form is gone and if that view is still there.
//
// The rows a body is made of (its column, two fields side by side, a switch row) are here too.

#include "data/models.h"
#include "widgets/dialogos.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class FormActions;
class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class TEtiqueta;
class TInterruptor;
struct TipoTexto;

// "<este> ya no está en la lista." as a toast on `formulario`.
void avisarQueYaNoEsta(QWidget* formulario, const QString& este);

// A kind of record as its forms see it: how one is found again by id, and how "… ya no está en la
// lista." names it ("Este proveedor", "Esta categoría").
template<class T>
struct Registros {
    std::function<std::shared_ptr<T>(const QString& id)> buscar;
    QString este;

    // The record with `id` as the list holds it now; null when it is gone, after the toast on `formulario`.
    std::shared_ptr<T> vigente(QWidget* formulario, const QString& id) const
    {
        std::shared_ptr<T> r = buscar(id);
        if (!r)
            avisarQueYaNoEsta(formulario, este);
        return r;
    }
};

// The records of `lista`, found by id; `lista` (one of the Store's) outlives the form.
template<class T>
Registros<T> registrosEn(const Lista<T>& lista, QString este)
{
    return {[&lista](const QString& id) -> std::shared_ptr<T> {
                for (const auto& r : lista)
                    if (r->id == id)
                        return r;
                return nullptr;
            },
            std::move(este)};
}

// Closes the form that holds `cuerpo` with the id of the record it saved.
template<class T>
void cerrarConRegistro(QWidget* cuerpo, const std::shared_ptr<T>& registro)
{
    cerrarFormulario(cuerpo, registro->id);
}

// Opens the form titled `titulo` whose body `constructor` makes. Completes with the record whose id the
// form closed with, as `registros` finds it now; null when the form closed without one (or the record
// went in the meantime).
template<class T>
QCoro::Task<std::shared_ptr<T>> editarRegistro(QWidget* contexto, Registros<T> registros, QString titulo,
                                               ConstructorFormulario constructor)
{
    const auto id = co_await abrirFormulario<QString>(contexto, std::move(constructor), std::move(titulo));
    co_return id ? registros.buscar(*id) : std::shared_ptr<T>();
}

// ---- Operations ----------------------------------------------------------------------------------------

// Closes the operation's form that holds `cuerpo` with `resultado`.
template<class R>
void cerrarConResultado(QWidget* cuerpo, const R& resultado)
{
    cerrarFormulario(cuerpo, QVariant::fromValue(resultado));
}

// What the opener does with an operation's result: a toast, the sale's follow-up. `donde` is the view
// the form was opened from.
template<class R>
using InformeOperacion = std::function<void(QWidget* donde, const R& resultado)>;

// Opens the operation's form titled `titulo`, whose body `constructor` makes. Completes with the result
// the form closed with, none when it was dismissed; `informar` has run with it first, on `contexto` while
// that still exists.
template<class R>
QCoro::Task<std::optional<R>> ejecutarOperacion(QWidget* contexto, QString titulo, ConstructorFormulario constructor,
                                                InformeOperacion<R> informar = {})
{
    QPointer<QWidget> donde(contexto);
    auto formulario = abrirFormulario<R>(contexto, std::move(constructor), std::move(titulo));
    std::optional<R> resultado = co_await std::move(formulario);
    if (resultado && donde && informar)
        informar(donde.data(), *resultado);
    co_return resultado;
}

// ---- Rows ----------------------------------------------------------------------------------------------

// The body's column: no margins, the form's spacing between its rows.
QVBoxLayout* columnaFormulario(QWidget* cuerpo);

// Two fields side by side, half the row each, top-aligned so that a field with a hint line under it stays
// level with its neighbour.
QHBoxLayout* filaDeCampos(QWidget* a, QWidget* b);

// A switch row at the foot of `columna`: the title (and, when given, a muted explanation under it) at the
// left, the switch named `nombre` at the right, set to `activo`.
TInterruptor* filaInterruptor(QBoxLayout* columna, const QString& nombre, const QString& titulo,
                              const QString& explicacion, bool activo, QWidget* parent);

// The form's error line, added to `columna` and named `nombre`: in the danger colour, in `tipo`, hidden
// until `mostrarError` gives it a text.
TEtiqueta* lineaDeError(QBoxLayout* columna, const QString& nombre, const TipoTexto& tipo, QWidget* parent);
// Shows `texto` on the error line, or hides the line when `texto` is empty.
void mostrarError(TEtiqueta* linea, const QString& texto);

// The foot of `columna`: the form's actions ("Cancelar" and "Guardar", which runs `guardar`) and, when
// `eliminar` is given, a danger-coloured "Eliminar" named `nombreEliminar` at their left that runs it.
struct PieFormulario {
    QPushButton* eliminar = nullptr;
    FormActions* acciones = nullptr;
};
PieFormulario pieFormulario(QBoxLayout* columna, std::function<void()> guardar, const QString& nombreEliminar,
                            std::function<void()> eliminar, QWidget* parent);
