/*
 * Lets the user write a problem report of limited length, attach one picture and send both. The
 * form's state is in _foto, _error and _enviando; code that changes them then calls _redibujar,
 * which sets the widgets from them. Picking and sending are coroutines that wait through
 * esperarEnVista, because the form can be gone when they resume. A report that goes through emits
 * enviado, on which reportarProblema closes the form and thanks the user.
 */
#include "raiz/reporte_formulario.h"

#include "base/lectura_imagen.h"
#include "soporte/reportar.h"
#include "widgets/campo.h"
#include "widgets/dialogos.h"
#include "widgets/espera_vista.h"
#include "widgets/formulario_registro.h"
#include "widgets/imagen_origen.h"
#include "widgets/ui.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kAltoFoto = 180;
constexpr double kRadioFoto = metrica::radioCampo;

// Works in physical pixels: a height of 180 at ratio 2 gives a picture 360 pixels high, its corner
// radius doubled as well. The ratio is set on the pixmap only after painting, so the drawing uses
// plain pixel coordinates and the result still measures 180 in the layout.
QPixmap redondeada(const QImage& imagen, int alto, qreal dpr)
{
    const QImage escalada = imagen.scaledToHeight(int(alto * dpr), Qt::SmoothTransformation);
    QPixmap px(escalada.size());
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(escalada.size())), kRadioFoto * dpr, kRadioFoto * dpr);
    p.setClipPath(forma);
    p.drawImage(0, 0, escalada);
    p.end();
    px.setDevicePixelRatio(dpr);
    return px;
}

// Each sentence starts with a capital, as the user types.
void capitalizar(QPlainTextEdit* campo)
{
    QTextCursor c = campo->textCursor();
    const int pos = c.position();
    if (pos == 0)
        return;
    const QString texto = campo->toPlainText();
    const QChar recien = texto.at(pos - 1);
    if (!recien.isLower())
        return;
    // Skips spaces backwards to what precedes the letter. In "Falla. a" the last letter, at 7,
    // leads to the full stop at 5 and becomes a capital; in "Falla a" it leads to another letter
    // and stays. At the start of the text i ends at -1, which also counts as a sentence start.
    int i = pos - 2;
    while (i >= 0 && texto.at(i).isSpace())
        --i;
    if (i >= 0 && !QStringView(u".!?¡¿").contains(texto.at(i)))
        return;
    // A cursor of its own makes the change, so the user's cursor never holds a selection.
    QTextCursor cambio(campo->document());
    cambio.setPosition(pos - 1);
    cambio.setPosition(pos, QTextCursor::KeepAnchor);
    cambio.insertText(recien.toUpper());
}
} // namespace

FormularioReporte::FormularioReporte(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formularioReporte"));
    auto* col = columnaFormulario(this);

    auto* intro = new TEtiqueta(QStringLiteral("Cuéntanos qué pasó y, si puedes, agrega una captura de pantalla. "
                                               "Te respondemos a tu correo."),
                                rampa::cuerpo, &TPalette::textoSuave, this);
    intro->setModo(TEtiqueta::Modo::ajustar);
    col->addWidget(intro);

    _mensaje = new QPlainTextEdit(this);
    _mensaje->setObjectName(QStringLiteral("mensaje"));
    _mensaje->setPlaceholderText(QStringLiteral("Ej.: al guardar una venta me sale un error…"));
    const int linea = _mensaje->fontMetrics().lineSpacing();
    // Frame and document margin count twice, above and below the text. With lines of 16, a frame
    // of 1 and a margin of 4 this is 10, so the field grows from 74 to 138.
    const int marco = 2 * (_mensaje->frameWidth() + int(_mensaje->document()->documentMargin()));
    _mensaje->setMinimumHeight(4 * linea + marco);
    _mensaje->setMaximumHeight(8 * linea + marco);
    auto* campo = new CampoEtiquetado(QStringLiteral("¿Qué problema tuviste?"), _mensaje, this);
    col->addWidget(campo);
    _contador = new TEtiqueta(QStringLiteral("0/%1").arg(reportar::kMaxCaracteres), rampa::ayuda, &TPalette::textoSuave,
                              this);
    _contador->setAlineacion(Qt::AlignRight);
    col->addWidget(_contador);
    connect(_mensaje, &QPlainTextEdit::textChanged, this, [this] {
        QString texto = _mensaje->toPlainText();
        if (texto.size() > reportar::kMaxCaracteres) {
            // A paste past the limit keeps its first 3000 characters.
            QSignalBlocker bloqueo(_mensaje);
            texto.truncate(reportar::kMaxCaracteres);
            _mensaje->setPlainText(texto);
            _mensaje->moveCursor(QTextCursor::End);
        } else {
            // The replaced letter is a text change too: without the block this handler would be
            // entered again from inside itself.
            QSignalBlocker bloqueo(_mensaje);
            capitalizar(_mensaje);
        }
        _contador->setTexto(QStringLiteral("%1/%2").arg(_mensaje->toPlainText().size()).arg(reportar::kMaxCaracteres));
    });

    _agregarFoto = botonContorno(QStringLiteral("Agregar foto o captura"), this, QStringLiteral("add_a_photo"));
    _agregarFoto->setObjectName(QStringLiteral("agregarFoto"));
    connect(_agregarFoto, &QPushButton::clicked, this, [this] { elegirFoto(); });
    col->addWidget(_agregarFoto);

    _marcoFoto = new QWidget(this);
    _imagen = new QLabel(_marcoFoto);
    _imagen->setObjectName(QStringLiteral("foto"));
    _quitarFoto = new QToolButton(_marcoFoto);
    _quitarFoto->setObjectName(QStringLiteral("quitarFoto"));
    _quitarFoto->setToolTip(QStringLiteral("Quitar foto"));
    _quitarFoto->setIcon(icono(QStringLiteral("close"), TemaOscuro::i().paleta().texto, 16));
    _quitarFoto->setAutoRaise(false);
    connect(_quitarFoto, &QToolButton::clicked, this, [this] { ponerFoto(std::nullopt); });
    col->addWidget(_marcoFoto, 0, Qt::AlignLeft);

    _lineaError = new TEtiqueta(QString(), rampa::cuerpo, &TPalette::peligro, this);
    _lineaError->setObjectName(QStringLiteral("error"));
    _lineaError->setModo(TEtiqueta::Modo::ajustar);
    col->addWidget(_lineaError);

    _acciones = new FormActions(
        QStringLiteral("Enviar reporte"), [this] { enviar(); }, this);
    col->addWidget(_acciones);
    _redibujar();
}

// An empty value takes the picture away. The bytes are kept as they came, for sending; only the
// preview is scaled.
void FormularioReporte::ponerFoto(std::optional<QByteArray> foto)
{
    _foto = std::move(foto);
    if (_foto) {
        const QImage imagen = leerImagen({.bytes = *_foto});
        const QPixmap px = redondeada(imagen, kAltoFoto, devicePixelRatioF());
        _imagen->setPixmap(px);
        const QSize tam = px.deviceIndependentSize().toSize();
        _imagen->setGeometry(QRect(QPoint(0, 0), tam));
        _marcoFoto->setFixedSize(tam);
        const QSize boton = _quitarFoto->sizeHint();
        // The frame has no layout, so the button is placed by hand, 6 from the top and right
        // edges: at x = 270 for a picture 300 wide and a button of 24.
        _quitarFoto->move(tam.width() - boton.width() - 6, 6);
        _quitarFoto->raise();
    }
    _redibujar();
}

QCoro::Task<> FormularioReporte::elegirFoto()
{
    // Held by the coroutine until it ends, since the picking works on it across the wait.
    auto selector = selectorPara(this);
    // A picture that cannot be used says why (the picture error's own words).
    auto paso = Imagenes::elegirBytes(*selector);
    auto espera = esperarEnVista(this, std::move(paso), AvisoDeFallo::toast());
    const EnVista<std::optional<QByteArray>> bytes = co_await std::move(espera);
    // The first test asks for a result, the second for a picture in it; without both, the current
    // picture stays.
    if (bytes && *bytes)
        ponerFoto(*bytes);
}

QCoro::Task<> FormularioReporte::enviar()
{
    if (_enviando)
        co_return;
    if (const auto invalido = reportar::validar(_mensaje->toPlainText())) {
        _error = invalido;
        _redibujar();
        co_return;
    }
    // Set before the wait, so that a second press meanwhile returns at the top and the picture
    // buttons are disabled.
    _enviando = true;
    _error.reset();
    _redibujar();
    auto envio = reportar::enviar(_mensaje->toPlainText(), _foto);
    // The sending answers its failures with their text; anything else it throws goes to the log.
    auto espera = esperarEnVista(this, std::move(envio),
                                 AvisoDeFallo::registro(QStringLiteral("FormularioReporte.enviar")));
    const EnVista<std::optional<QString>> r = co_await std::move(espera);
    // Must come before any use of a member: the form no longer exists when this is false.
    if (!r.viva)
        co_return;
    _enviando = false;
    // An inner text is the reason the sending failed and goes to the error line; an empty inner
    // value is success. With no result at all there is no text to show, and the line is hidden.
    if (!r || *r) {
        _error = r ? *r : std::nullopt;
        _redibujar();
        co_return;
    }
    _redibujar();
    // Comes last, with the form already back in its resting state, because the listener closes it.
    Q_EMIT enviado();
}

void FormularioReporte::_redibujar()
{
    _agregarFoto->setVisible(!_foto);
    _agregarFoto->setEnabled(!_enviando);
    _marcoFoto->setVisible(bool(_foto));
    _quitarFoto->setEnabled(!_enviando);
    _lineaError->setTexto(_error.value_or(QString()));
    _lineaError->setVisible(bool(_error));
    _acciones->botonAccion()->setText(_enviando ? QStringLiteral("Enviando…") : QStringLiteral("Enviar reporte"));
    updateGeometry();
}

QCoro::Task<> reportarProblema(QWidget* contexto)
{
    // The view below may be destroyed while the form is open; the QPointer then turns null and the
    // thanks are skipped.
    QPointer<QWidget> debajo(contexto);
    auto constructor = [debajo](Formulario* f) -> QWidget* {
        auto* form = new FormularioReporte;
        QObject::connect(form, &FormularioReporte::enviado, f, [f, debajo] {
            f->cerrar(true);
            if (debajo && debajo->isVisible())
                toast(debajo, reportar::kGracias);
        });
        return form;
    };
    auto formulario = abrirFormulario(contexto, std::move(constructor), reportar::kTitulo);
    co_await std::move(formulario);
}
