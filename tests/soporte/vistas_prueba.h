#pragma once

// What the view tests share: the theme with no animation, a window to open sheets and dialogs on, the
// gallery pictures, and pasting as a user does.

#include "entorno_prueba.h"
#include "theme/t_theme.h"
#include "widgets/dialogos.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <utility>

// For a test class's initTestCase(): the app's theme, and every transition instant, so that a test sees
// the end state at once.
inline void prepararVistas()
{
    instalarTema(*qApp);
    dialogos::duracionAnimacionMs = 0;
    temaOscuro().duracionMs = 0;
    animarVistas = false;
}

// For a test class's cleanup(): the light theme again, closed views really gone, and fresh globals.
inline void limpiarVistas()
{
    temaOscuro().fijar(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EntornoPrueba::reiniciarGlobales();
}

// A window the size a test asks for, shown, so that sheets and dialogs have a screen to sit on.
inline std::unique_ptr<QWidget> ventana(int ancho, int alto = 800)
{
    auto v = std::make_unique<QWidget>();
    v->setObjectName(QStringLiteral("ventana"));
    v->resize(ancho, alto);
    auto* l = new QVBoxLayout(v.get());
    l->addWidget(new QLabel(QStringLiteral("Pantalla de fondo"), v.get()));
    v->show();
    return v;
}

// A shown window with the shell's page margins, for a screen on its own.
inline std::unique_ptr<QWidget> ventanaDePrueba(int ancho, int alto = 800)
{
    auto v = std::make_unique<QWidget>();
    v->resize(ancho, alto);
    auto* l = new QVBoxLayout(v.get());
    l->setContentsMargins(28, 24, 28, 24);
    v->show();
    return v;
}

// A shown window whose first 260 px a sidebar takes, as the shell's: a screen's layout rule reads the
// window's width, not what the sidebar leaves.
inline std::unique_ptr<QWidget> ventanaConBarra(int ancho, int alto = 800)
{
    auto v = ventanaDePrueba(ancho, alto);
    v->layout()->setContentsMargins(260, 0, 0, 0);
    return v;
}

// The rows of the two-column rule of the overview screens (columns "ancho", "dos"): two columns from a
// 1100-wide window on.
inline void filasDeDosColumnas()
{
    QTest::addColumn<int>("ancho");
    QTest::addColumn<bool>("dos");
    QTest::newRow("1100") << 1100 << true;
    QTest::newRow("1099") << 1099 << false;
}

// The button named `nombre` of the form that holds `w` (or of `w` itself outside a form): a form's row of
// actions stands in its fixed foot, out of the body.
inline QPushButton* botonDelFormulario(QWidget* w, const QString& nombre)
{
    QWidget* donde = Formulario::de(w);
    return (donde ? donde : w)->findChild<QPushButton*>(nombre);
}

// The text of the snack bar on `v`'s window; a replaced one waits for its deletion, so the newest is last.
inline QString toastVisible(QWidget* v)
{
    const auto todos = v->window()->findChildren<Toast*>(QStringLiteral("toast"));
    return todos.isEmpty() ? QString() : todos.last()->mensaje();
}

// `img` as the gallery picture `nombre`.png in the build's test output.
inline void guardarImagen(const QImage& img, const QString& nombre)
{
    QVERIFY(QDir().mkpath(QStringLiteral(TENDALIA_SALIDA_PRUEBAS)));
    QVERIFY2(img.save(QStringLiteral(TENDALIA_SALIDA_PRUEBAS "/") + nombre + QStringLiteral(".png")),
             qPrintable(nombre));
}

// A picture of `w` for the gallery in the build's test output, once the posted layout requests have run.
inline void guardarImagen(QWidget* w, const QString& nombre)
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    guardarImagen(w->grab().toImage(), nombre);
}

// `w` drawn in the light theme and then in the dark one, each saved for the gallery as `nombre` with
// its theme ("claro", "oscuro") put in for "%1", each a real picture (more than 40 colours) and the two
// different. `fotos` gets them, light first.
inline void retratosClaroYOscuro(QWidget* w, const QString& nombre, QImage (&fotos)[2])
{
    for (bool oscuro : {false, true}) {
        temaOscuro().fijar(oscuro);
        QCoreApplication::processEvents();
        const QImage img = w->grab().toImage();
        const QString cual = nombre.arg(oscuro ? "oscuro" : "claro");
        guardarImagen(img, cual);
        QSet<QRgb> colores;
        for (int y = 0; y < img.height(); y += 3)
            for (int x = 0; x < img.width(); x += 3)
                colores << img.pixel(x, y);
        QVERIFY2(colores.size() > 40, qPrintable(cual));
        fotos[oscuro] = img;
    }
    QVERIFY(fotos[0] != fotos[1]);
}

// The gallery's rows (columns "ancho", "alto", "oscuro"): light and dark at 1280 and 800 wide, and at the
// phone's 420. Every gallery test runs on them; a test that needs a taller window keeps its own height.
inline void filasDeGaleria()
{
    QTest::addColumn<int>("ancho");
    QTest::addColumn<int>("alto");
    QTest::addColumn<bool>("oscuro");
    for (const auto& [ancho, alto] : {std::pair{1280, 800}, std::pair{800, 800}, std::pair{420, 860}})
        for (bool oscuro : {false, true})
            QTest::addRow("%d %s", ancho, oscuro ? "oscuro" : "claro") << ancho << alto << oscuro;
}

// The running gallery test's row (see filasDeGaleria()), its theme already set:
// `const auto [ancho, alto, oscuro] = filaDeGaleria();`.
struct FilaGaleria {
    int ancho;
    int alto;
    bool oscuro;
};
inline FilaGaleria filaDeGaleria()
{
    QFETCH(int, ancho);
    QFETCH(int, alto);
    QFETCH(bool, oscuro);
    temaOscuro().fijar(oscuro);
    return {ancho, alto, oscuro};
}

// A gallery row as the end of a picture's name: "claro-1280", "oscuro-420".
inline QString sufijoGaleria(int ancho, bool oscuro)
{
    return QStringLiteral("%1-%2").arg(oscuro ? "oscuro" : "claro").arg(ancho);
}

// Pastes through the clipboard when the platform has one, else inserts the same text as a paste does.
inline void pegar(QLineEdit& campo, const QString& texto)
{
    QGuiApplication::clipboard()->setText(texto);
    if (QGuiApplication::clipboard()->text() == texto)
        campo.paste();
    else
        campo.insert(texto);
}

// A test program's main() that draws with the app's bundled fonts only: an empty font configuration
// hides every font of this machine, so the galleries show what every user gets.
#define TENDALIA_MAIN_FUENTES_PROPIAS(Clase)                                                                           \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QTemporaryDir carpeta;                                                                                         \
        const QString conf = carpeta.filePath(QStringLiteral("fonts.conf"));                                           \
        {                                                                                                              \
            QFile f(conf);                                                                                             \
            if (!f.open(QIODevice::WriteOnly))                                                                         \
                return 2;                                                                                              \
            f.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"                            \
                    "<fontconfig></fontconfig>\n");                                                                    \
        }                                                                                                              \
        qputenv("FONTCONFIG_FILE", conf.toLocal8Bit());                                                                \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        Clase prueba;                                                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&prueba, argc, argv);                                                                      \
    }
