// The dark-mode switch with its blend, and the context getters views ask.

#include "theme/t_theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

// ---- The switch ------------------------------------------------------------------------------------------

TemaOscuro::TemaOscuro(QObject* parent) : QObject(parent), _desde(TPalette::claro()), _actual(TPalette::claro()) {}

TemaOscuro::~TemaOscuro() = default;

TemaOscuro& TemaOscuro::i()
{
    // Owned by the application object so that its animation dies before Qt's timers do; made again if a
    // test builds a second application.
    static QPointer<TemaOscuro> instancia;
    if (!instancia)
        instancia = new TemaOscuro(QCoreApplication::instance());
    return *instancia;
}

void TemaOscuro::fijar(bool oscuro)
{
    // Setting the mode already in force neither restarts the blend nor emits a signal.
    if (oscuro == _oscuro)
        return;
    _oscuro = oscuro;
    const TPalette& destino = TPalette::de(oscuro);
    if (_animacion)
        _animacion->stop();
    // With no time to blend over, or no application to run timers, the colours jump at once, and
    // both signals find `_actual` already at the destination.
    if (duracionMs <= 0 || !QCoreApplication::instance()) {
        _actual = destino;
        Q_EMIT cambio();
        Q_EMIT paletaCambio();
        return;
    }
    if (!_animacion) {
        _animacion = new QVariantAnimation(this);
        _animacion->setStartValue(0.0);
        _animacion->setEndValue(1.0);
        // Reads `_oscuro` when it runs instead of capturing `destino`, so this one connection
        // serves switches in both directions.
        connect(_animacion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _actual = _desde.lerp(TPalette::de(_oscuro), v.toDouble());
            Q_EMIT paletaCambio();
        });
        connect(_animacion, &QVariantAnimation::finished, this, [this] {
            _actual = TPalette::de(_oscuro);
            Q_EMIT paletaCambio();
        });
    }
    // The blend starts from the colours on show: a switch reversed halfway turns back from there
    // without a jump. It must be set before start(), as each step blends from `_desde`.
    _desde = _actual;
    _animacion->setDuration(duracionMs);
    // Goes out once per switch, while `_actual` still holds the old colours; paletaCambio follows
    // at each step.
    Q_EMIT cambio();
    _animacion->start();
}

// ---- Context ---------------------------------------------------------------------------------------------

const TPalette& t(const QWidget*) { return TemaOscuro::i().paleta(); }

bool esCompacto(double anchoVentana) { return anchoVentana < kAnchoCompacto; }

bool compacto(const QWidget* w)
{
    if (!w)
        return false;
    // Measures the window, not `w`, so a narrow widget in a wide window is not compact.
    return esCompacto(w->window()->width());
}

namespace {

class ObservadorCompacto : public QObject {
public:
    // `f` is not called with the starting state, only when it changes. Being a child of `w`, the
    // observer dies with it.
    ObservadorCompacto(QWidget* w, std::function<void(bool)> f)
        : QObject(w), _w(w), _f(std::move(f)), _ultimo(compacto(w))
    {
        w->installEventFilter(this);
        seguirVentana();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ParentChange:
        case QEvent::Show:
            // Only `w` itself can bring a new window. Show also covers an ancestor having been
            // moved, when `w` gets no ParentChange of its own.
            if (o == _w)
                seguirVentana();
            revisar();
            break;
        case QEvent::Resize:
            revisar();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void seguirVentana()
    {
        QWidget* v = _w->window();
        if (v == _ventana)
            return;
        // The filter on `w` has to stay even when `w` was its own window, or later parent changes
        // would go unseen.
        if (_ventana && _ventana != _w)
            _ventana->removeEventFilter(this);
        _ventana = v;
        if (v != _w)
            v->installEventFilter(this);
    }

    void revisar()
    {
        const bool ahora = compacto(_w);
        if (ahora == _ultimo)
            return;
        // Stored before the call, so that a resize caused by `f` does not report the same change
        // again.
        _ultimo = ahora;
        _f(ahora);
    }

    QWidget* _w;
    QPointer<QWidget> _ventana;
    std::function<void(bool)> _f;
    bool _ultimo;
};

} // namespace

void alCambiarCompacto(QWidget* w, std::function<void(bool)> f) { new ObservadorCompacto(w, std::move(f)); }

void repintarConTema(QWidget* w)
{
    // `w` as the context ends the connection when it is destroyed, so the lambda never meets a
    // dead widget.
    QObject::connect(&TemaOscuro::i(), &TemaOscuro::paletaCambio, w, [w] { w->update(); });
}
