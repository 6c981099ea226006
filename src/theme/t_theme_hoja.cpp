// The stylesheet for Qt's stock widgets, its arrow pictures and the Qt palette, all from one TPalette.

#include "theme/t_theme.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QStandardPaths>
#include <QTemporaryDir>

// ---- Stock widgets ---------------------------------------------------------------------------------------

namespace {

QString px(double v) { return QString::number(v) + QStringLiteral("px"); }

} // namespace

QString hojaDeEstilo(const TPalette& p, const QString& carpetaImagenes)
{
    using namespace metrica;
    auto c = [](const QColor& x) { return x.name(QColor::HexRgb); };
    const QString texto = c(p.texto), suave = c(p.textoSuave), borde = c(p.borde), sup = c(p.superficie),
                  fondo = c(p.fondo), acento = c(p.acento), resalte = c(p.resalte), sobre = c(p.sobreResalte);
    const QString llenoEncima = c(mezclarColor(p.resalte, p.sobreResalte, 0.08));
    const QString llenoPulsado = c(mezclarColor(p.resalte, p.sobreResalte, 0.16));
    const QString contornoEncima = c(mezclarColor(p.superficie, p.texto, 0.05));
    const QString contornoPulsado = c(mezclarColor(p.superficie, p.texto, 0.10));
    const QString textoEncima = c(mezclarColor(p.superficie, p.acento, 0.10));
    const QString textoPulsado = c(mezclarColor(p.superficie, p.acento, 0.18));
    const QString seleccion = c(mezclarColor(p.superficie, p.acento, 0.28));

    // Paddings are the inner spacing less the border drawn inside it, so that text stays put when the
    // focused field's outline thickens. The content height makes fields and buttons the same height; a
    // field's is also its maximum, since a line edit's own size hint (from Qt's taller line box) would
    // make it a pixel taller than the buttons beside it.
    const QString alto = px(altoControl - 2 * rellenoCampo);
    const QString altoBoton = px(altoControl - 2 * rellenoBotonV);
    const QString rellenoV = px(rellenoCampo - grosorBorde);
    const QString rellenoFoco = px(rellenoCampo - grosorFoco);
    const QString pesoBoton = QString::number(int(pesoDeCara(rampa::boton.peso)));

    QString s;
    s += QStringLiteral(R"(
QLineEdit, QTextEdit, QPlainTextEdit, QAbstractSpinBox, QComboBox {
    background: %1; color: %2; border: 1px solid %3; border-radius: %8; padding: %9 %9;
    min-height: %10; selection-background-color: %4; selection-color: %2;
}
QLineEdit, QAbstractSpinBox, QComboBox { max-height: %10; }
QTextEdit, QPlainTextEdit { padding: 6px 8px; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QAbstractSpinBox:focus, QComboBox:focus {
    border: 2px solid %5; padding: %11 %11;
}
QTextEdit:focus, QPlainTextEdit:focus { padding: 5px 7px; }
QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled, QAbstractSpinBox:disabled, QComboBox:disabled {
    color: %6;
}
QLineEdit[buscador="true"] { background: %7; }
)")
             .arg(fondo, texto, borde, seleccion, acento, suave, sup, px(radioCampo), rellenoV)
             .arg(alto, rellenoFoco);

    // A drop-down opens a list under the field, as the theme's menus look: Fusion's menu-like popup
    // would put the chosen entry over the field, add an empty strip and scroll arrows, and cut a row.
    // The list's window stays clear around the rounded view.
    s += QStringLiteral(R"(
QComboBox { combobox-popup: 0; }
QComboBoxPrivateContainer { background: transparent; border: none; margin: 0; padding: 0; }
QComboBox QAbstractItemView {
    background: %1; color: %2; border: 1px solid %3; border-radius: %5; padding: %6; outline: 0;
    selection-background-color: %4; selection-color: %2;
}
QComboBox QAbstractItemView::item { padding: 0 16px; border-radius: 8px; color: %2; }
QComboBox QAbstractItemView::item:selected { background: %4; color: %2; }
)")
             .arg(sup, texto, borde, fondo, px(radioMenu), px(rellenoLista));

    s += QStringLiteral(R"(
QPushButton {
    background: transparent; color: %1; border: 1px solid %2; border-radius: %10;
    padding: %11 %12; font-weight: %13; min-height: %14;
}
QPushButton:hover { background: %3; }
QPushButton:pressed { background: %4; }
QPushButton:disabled { color: %5; }
QPushButton[tipo="lleno"] { background: %6; color: %7; border: 1px solid %6; padding: %11 %15; }
QPushButton[tipo="lleno"]:hover { background: %8; border-color: %8; }
QPushButton[tipo="lleno"]:pressed { background: %9; border-color: %9; }
QPushButton[tipo="lleno"]:disabled { background: %2; border-color: %2; color: %5; }
)")
             .arg(texto, borde, contornoEncima, contornoPulsado, suave, resalte, sobre, llenoEncima, llenoPulsado)
             .arg(px(radioBoton), px(rellenoBotonV - grosorBorde), px(rellenoBotonContornoH - grosorBorde), pesoBoton,
                  altoBoton, px(rellenoBotonLlenoH - grosorBorde));

    // A selected chip keeps its `borde` side: only its fill changes.
    s += QStringLiteral(R"(
QPushButton[tipo="texto"] { background: transparent; color: %1; border: 1px solid transparent; padding: %11 %12; }
QPushButton[tipo="texto"]:hover { background: %2; }
QPushButton[tipo="texto"]:pressed { background: %3; }
QPushButton[tipo="texto"]:disabled { color: %4; }
QPushButton[tipo="chip"] {
    background: %8; color: %5; border: 1px solid %9; border-radius: %13; padding: %14 %15;
    font-size: %16; font-weight: %17; min-height: %18;
}
QPushButton[tipo="chip"]:hover { background: %6; }
QPushButton[tipo="chip"]:checked { background: %10; }
QPushButton[tipo="chip"]:disabled { color: %4; background: transparent; }
QToolButton { background: transparent; color: %5; border: none; border-radius: 10px; padding: 6px; }
QToolButton:hover { background: %6; }
QToolButton:pressed { background: %7; }
QCheckBox, QRadioButton { color: %5; spacing: 10px; }
QCheckBox:disabled, QRadioButton:disabled { color: %4; }
)")
             .arg(acento, textoEncima, textoPulsado, suave, texto, contornoEncima, contornoPulsado, sup, borde)
             .arg(c(p.acentoSuave), px(rellenoBotonV - grosorBorde), px(rellenoBotonTextoH - grosorBorde),
                  px(radioChip), px(rellenoChipV - grosorBorde), px(rellenoChipH - grosorBorde), px(rampa::chip.px),
                  QString::number(int(pesoDeCara(rampa::chip.peso))))
             .arg(px(2 * radioChip - 2 * rellenoChipV));

    // Chips whose label speaks in the accent: always (the commissions' percentage) or while selected (the
    // orders' state filters).
    s += QStringLiteral(R"(
QPushButton[tipo="chip"][etiquetaAcento="siempre"], QPushButton[tipo="chip"][etiquetaAcento="marcado"]:checked { color: %1; }
)")
             .arg(acento);

    s += QStringLiteral(R"(
QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget > QWidget#contenidoDesplazable { background: transparent; }
QScrollBar:vertical { background: transparent; width: 12px; margin: 0; }
QScrollBar:horizontal { background: transparent; height: 12px; margin: 0; }
QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 36px; margin: 2px 2px; }
QScrollBar::handle:horizontal { background: %1; border-radius: 4px; min-width: 36px; margin: 2px 2px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QToolTip { background: %3; color: %4; border: 1px solid %3; border-radius: 8px; padding: 6px 10px; font-size: %8; }
QMenu { background: %5; color: %6; border: 1px solid %1; border-radius: %9; padding: 6px; }
QMenu::item { padding: 8px 16px; border-radius: 8px; }
QMenu::item:selected { background: %7; }
QMenu::separator { height: 1px; background: %1; margin: 4px 8px; }
)")
             .arg(borde, suave, c(p.barra), c(p.barraTexto), sup, texto, fondo, px(rampa::ayuda.px), px(radioMenu));
    if (!carpetaImagenes.isEmpty()) {
        // Stylesheet arrows can only be pictures: chevrons in the muted text colour, written by instalarTema.
        const QString abajo = carpetaImagenes + QStringLiteral("/abajo-") + suave.mid(1) + QStringLiteral(".png");
        const QString arriba = carpetaImagenes + QStringLiteral("/arriba-") + suave.mid(1) + QStringLiteral(".png");
        s += QStringLiteral(R"(
QComboBox::drop-down { border: none; width: 36px; subcontrol-origin: padding; subcontrol-position: center right; }
QComboBox::down-arrow { image: url("%1"); width: 20px; height: 20px; }
QAbstractSpinBox::up-button { subcontrol-origin: border; subcontrol-position: top right; width: 30px; border: none; }
QAbstractSpinBox::down-button { subcontrol-origin: border; subcontrol-position: bottom right; width: 30px; border: none; }
QAbstractSpinBox::up-arrow { image: url("%2"); width: 18px; height: 18px; }
QAbstractSpinBox::down-arrow { image: url("%1"); width: 18px; height: 18px; }
QAbstractSpinBox { padding-right: 30px; }
QAbstractSpinBox:focus { padding-right: 29px; }
)")
                 .arg(abajo, arriba);
    }
    return s;
}

namespace {

// The pictures only change with the drawing below or the icon font: a new drawing takes a new number.
constexpr int kVersionFlechas = 1;

// Drawing the chevrons means loading the icon font, and writing a PNG loads every image plugin: both
// are kept out of the start-up once the pictures are in the user's cache folder. A folder of our own
// for the app's life when the cache folder cannot be written.
QString carpetaFlechas()
{
    static const QString carpeta = [] {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (!cache.isEmpty()) {
            const QString dir = QDir::fromNativeSeparators(cache) + QStringLiteral("/flechas-")
                              + QString::number(kVersionFlechas);
            if (QDir().mkpath(dir))
                return dir;
        }
        static QTemporaryDir temporal;
        return temporal.isValid() ? QDir::fromNativeSeparators(temporal.path()) : QString();
    }();
    return carpeta;
}

} // namespace

QString imagenesTema(const TPalette& p)
{
    const QString dir = carpetaFlechas();
    if (dir.isEmpty())
        return {};
    const QString suave = p.textoSuave.name(QColor::HexRgb).mid(1);
    const struct {
        const char* nombre;
        const char* icono;
    } flechas[] = {{"abajo", "expand_more"}, {"arriba", "expand_less"}};
    for (const auto& f : flechas) {
        for (int escala : {1, 2}) {
            const QString ruta = QStringLiteral("%1/%2-%3%4.png")
                                     .arg(dir, QLatin1StringView(f.nombre), suave,
                                          escala == 2 ? QStringLiteral("@2x") : QString());
            if (QFile::exists(ruta))
                continue;
            // Written aside and renamed, so that a picture cut short is never taken for a finished one.
            const QString aparte = ruta + QStringLiteral(".tmp");
            QImage img = pixmapIcono(QString::fromLatin1(f.icono), p.textoSuave, 20, escala).toImage();
            if (!img.save(aparte, "PNG") || !(QFile::exists(ruta) || QFile::rename(aparte, ruta))) {
                QFile::remove(aparte);
                qWarning("Tema.imagenesTema: no se pudo escribir %s", qPrintable(ruta));
                return {};
            }
            QFile::remove(aparte);
        }
    }
    return dir;
}

QPalette paletaQt(const TPalette& p)
{
    QPalette q;
    q.setColor(QPalette::Window, p.fondo);
    q.setColor(QPalette::WindowText, p.texto);
    q.setColor(QPalette::Base, p.superficie);
    q.setColor(QPalette::AlternateBase, p.fondo);
    q.setColor(QPalette::Text, p.texto);
    q.setColor(QPalette::PlaceholderText, p.textoSuave);
    q.setColor(QPalette::Button, p.superficie);
    q.setColor(QPalette::ButtonText, p.texto);
    q.setColor(QPalette::BrightText, p.peligro);
    q.setColor(QPalette::Highlight, p.acento);
    q.setColor(QPalette::HighlightedText, p.superficie);
    q.setColor(QPalette::ToolTipBase, p.barra);
    q.setColor(QPalette::ToolTipText, p.barraTexto);
    q.setColor(QPalette::Link, p.acento);
    q.setColor(QPalette::LinkVisited, p.acento);
    q.setColor(QPalette::Light, p.superficie);
    q.setColor(QPalette::Midlight, p.fondo);
    q.setColor(QPalette::Mid, p.borde);
    q.setColor(QPalette::Dark, p.textoSuave);
    q.setColor(QPalette::Shadow, p.texto);
    for (auto rol : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        q.setColor(QPalette::Disabled, rol, p.textoSuave);
    return q;
}
