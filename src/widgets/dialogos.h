#pragma once

// Short messages, yes/no questions and forms, all drawn on one overlay of the window that holds the
// widget a screen passes in. Nothing here runs a nested event loop: the questions and forms are tasks
// that complete when the user closes them, and a screen that awaits one checks that it is still shown
// before touching itself again.

#include "theme/t_theme.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <type_traits>

class QAbstractButton;
class QLabel;
class QScrollArea;
class QTimer;
class QVariantAnimation;
class QVBoxLayout;

namespace dialogos {
// A widget holding a form's button row with buttons of its own beside it ("Eliminar"): the form's foot
// takes it whole.
inline constexpr const char* kPropPieFormulario = "pieFormulario";
// The button Return presses on a form or a question, from any of its one-line fields.
inline constexpr const char* kPropPredeterminado = "predeterminado";
// Length of the open animations (the veil fading in, the sheet sliding up, the snack bar appearing).
// Tests set it to 0 so that everything is in place at once.
inline int duracionAnimacionMs = 200;
inline constexpr int kDuracionToastMs = 4000;
} // namespace dialogos

// ---- Short messages ----------------------------------------------------------------------------------------

struct AccionToast {
    QString etiqueta;
    std::function<void()> alPulsar;
};

// Shows `mensaje` in a floating snack bar at the foot of the window; the one showing is removed at once.
// It goes away by itself after `duracionMs`, or when its action is pressed (the action runs first).
void toast(QWidget* contexto, const QString& mensaje);
void toast(QWidget* contexto, const QString& mensaje, AccionToast accion, int duracionMs = dialogos::kDuracionToastMs);

// The snack bar itself (object name "toast"); tests find it, read it and fire its timer.
class Toast : public QWidget {
    Q_OBJECT
public:
    Toast(QWidget* ventana, const QString& mensaje, AccionToast accion, int duracionMs);

    QString mensaje() const { return _mensaje; }
    QTimer& temporizador() { return *_tiempo; }
    void cerrar();
    void recolocar();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int anchoPara(int anchoVentana) const;

    QString _mensaje;
    AccionToast _accion;
    QLabel* _texto = nullptr;
    QWidget* _boton = nullptr;
    QTimer* _tiempo = nullptr;
};

// ---- Modal layers ------------------------------------------------------------------------------------------

// A veil over the whole window with one panel on it (a dialog in the middle or a sheet at the foot).
// It opens with the focus on the panel's first field (on the panel when it has none); Return presses
// the focused button, or else the panel's button marked `kPropPredeterminado`. A click on the veil or
// Escape dismisses it; keyboard focus stays inside while it is open, also when the
// focused widget goes away (a button that hides itself, a part rebuilt): the panel takes it back. It emits
// `cerrada` exactly once: with the value it was closed with, or an invalid QVariant when dismissed
// (also when it is destroyed without being closed).
class CapaModal : public QWidget {
    Q_OBJECT
public:
    enum class Colocacion { centro, abajo };

    CapaModal(QWidget* ventana, QWidget* panel, Colocacion colocacion, int anchoMaximo);
    ~CapaModal() override;

    QWidget* panel() const { return _panel; }
    Colocacion colocacion() const { return _colocacion; }
    bool cerradaYa() const { return _cerrada; }
    QVariant resultado() const { return _resultado; }

    void cerrar(const QVariant& resultado = {});
    void descartar() { cerrar({}); }
    void recolocar();
    // The sheet follows a drag of its handle; letting go far enough down dismisses it.
    void arrastrar(double dy);
    void soltar();
    // What the window shows behind this layer changed in a way its own repaints may not reveal (a
    // screen recomputed over the whole window): the next paint draws it again from the widgets.
    void fondoCambiado();
    // The same without asking for a paint: a layer under another is painted only through the one above.
    void olvidarFondo() { _fondoViejo = rect(); }
    // How many times this layer has been painted.
    quint64 pinturas() const { return _pinturas; }
    // While the window behind is painted into the picture: the panel leaves its place empty.
    bool tomandoFondo() const { return _tomando; }

    void setVisible(bool visible) override;

Q_SIGNALS:
    void cerrada(const QVariant& resultado);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    bool focusNextPrevChild(bool siguiente) override;
    bool event(QEvent* e) override;

private:
    QRect rectPanel() const;
    // The first field of the panel, in Tab's order; null when it has none.
    QWidget* primerCampo() const;
    void enfocarAlAbrir();
    // The button marked `kPropPredeterminado` that Return presses (the last shown one).
    QAbstractButton* predeterminado() const;
    void focoCambiado(QWidget* ahora);
    void retomarFoco();
    // The window's pixels behind this layer are kept in `_fondo` and the veil is drawn over them, so that
    // neither a paint of the layer nor one of its panel paints the screens behind again.
    void tomarFondo();
    void pintarFondo(const QRegion& region);
    QRegion interiorPanel() const;
    void repintar(const QRegion& region);

    QWidget* _panel;
    Colocacion _colocacion;
    int _anchoMaximo;
    // The dialog's top edge as it first showed, and the window's height then.
    struct Ancla {
        int arriba;
        int altoVentana;
    };
    std::optional<Ancla> _ancla;
    QPointer<QWidget> _focoPrevio;
    QVariantAnimation* _entrada = nullptr;
    double _progreso = 1.0;
    double _arrastre = 0.0;
    bool _pulsadoFuera = false;
    bool _cerrada = false;
    bool _retomando = false;
    QMetaObject::Connection _conexionFoco;
    QVariant _resultado;
    SombraGuardada _sombra;
    QImage _fondo;
    // Parts of `_fondo` that no longer show what is behind and are drawn again before use.
    QRegion _fondoViejo;
    // What this layer asked to repaint itself: no reason to think the window behind changed there.
    QRegion _propio;
    quint64 _pinturas = 0;
    bool _tomando = false;
};

// Tells the layers open over `dentro`'s window, except those `dentro` is inside, that what they veil changed.
void fondoCambiado(QWidget* dentro);

// ---- Questions ---------------------------------------------------------------------------------------------

// A dialog with `titulo`, `mensaje`, "Cancelar" and a filled button with `accion`. True only when the
// action is pressed; "Cancelar", a click outside, Escape or closing the window give false.
// Object names: "dialogoConfirmar", buttons "confirmarCancelar" and "confirmarAccion".
QCoro::Task<bool> confirmar(QWidget* contexto, QString titulo, QString mensaje, QString accion);

// ---- Forms -------------------------------------------------------------------------------------------------

// The dialog or sheet that holds a form (object name "formularioDialogo" or "formularioHoja"): the title,
// the body in a scrolling column under it, and the body's button row (its one `FormActions`, or the
// widget marked with `kPropPieFormulario` that holds it) fixed at the foot. The form closes itself with
// `cerrar`, with its result or without.
class Formulario : public QWidget {
    Q_OBJECT
public:
    enum class Tipo { dialogo, hoja };

    Formulario(Tipo tipo, const QString& titulo);

    Tipo tipo() const { return _tipo; }
    QString titulo() const;
    void setTitulo(const QString& titulo);
    QWidget* cuerpo() const { return _cuerpo; }
    // The parent a body is best built on: one made there from the start is not moved again when it is
    // put in, which would restyle every widget in it once more.
    QWidget* padreCuerpo() const { return _columna; }
    void ponerCuerpo(QWidget* cuerpo);
    // The fixed foot that holds the body's button row (hidden when the body has none).
    QWidget* pie() const { return _pie; }

    // Closes the form; the task that opened it completes with `resultado` (none when it is invalid).
    void cerrar(const QVariant& resultado = {});

    // The form that holds `w`, or nullptr.
    static Formulario* de(const QWidget* w);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QMargins margenes() const;
    int altoAsa() const;
    void sacarAcciones();

    Tipo _tipo;
    QLabel* _titulo = nullptr;
    QWidget* _columna = nullptr;
    QVBoxLayout* _capas = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _cuerpo = nullptr;
    QWidget* _pie = nullptr;
    std::optional<double> _arrastreDesde;
};

// Makes the form's body; it receives the form, which gives the body its window (for `compacto` and the
// palette) and the way to close itself.
using ConstructorFormulario = std::function<QWidget*(Formulario*)>;

// Opens a form titled `titulo`: a dialog at most 520 wide when the window is 900 or wider, a bottom sheet
// that may take the whole height when it is narrower. The choice is made when it opens. Completes when it
// closes: with the value it was closed with, or invalid for "Cancelar", a click outside or Escape.
QCoro::Task<QVariant> abrirFormularioVariante(QWidget* contexto, ConstructorFormulario constructor, QString titulo);

// The same with the result typed: none when the form was closed without one.
template<typename T = QVariant>
QCoro::Task<std::optional<T>> abrirFormulario(QWidget* contexto, ConstructorFormulario constructor, QString titulo)
{
    const QVariant v = co_await abrirFormularioVariante(contexto, std::move(constructor), std::move(titulo));
    if (!v.isValid())
        co_return std::nullopt;
    if constexpr (std::is_same_v<T, QVariant>)
        co_return v;
    else
        co_return qvariant_cast<T>(v);
}

// Return in `campo` does only what the field does with it (a field that adds a size to a list): it does
// not press the form's action as well.
void introSoloDelCampo(QWidget* campo);

// Closes the form that holds `dentro` (the "Cancelar" of a form's button row passes no result).
void cerrarFormulario(QWidget* dentro, const QVariant& resultado = {});

// Closes every dialog and sheet open on the window of `contexto`, as if each were dismissed. The root
// view calls it when it replaces its screen.
void cerrarDialogos(QWidget* contexto);

// Takes away the snack bar shown over the window of `contexto`, without running its action.
void cerrarToast(QWidget* contexto);

// The dialogs and sheets open on the window of `contexto`, bottom to top.
QList<CapaModal*> capasAbiertas(QWidget* contexto);
