#pragma once

// The theme's measures: corner radii, inner spacings and the type ramp. Views take their sizes from here
// as they take their colours from the palette, so that one look runs through every screen and a change
// of measure is made in one place.

#include "graficos/graficos_metricas.h"

#include <QMargins>

// A step of the type ramp, or a role set on one: size in logical pixels, weight on the 100…900 scale,
// letter spacing in pixels.
struct TipoTexto {
    double px;
    int peso = 400;
    double espaciado = 0.0;

    // The same size at another weight and spacing: how a role takes its step.
    constexpr TipoTexto con(int otroPeso, double otroEspaciado = 0.0) const { return {px, otroPeso, otroEspaciado}; }
};

namespace rampa {

inline constexpr int pesoRegular = 400;
inline constexpr int pesoMedio = 500;
inline constexpr int pesoSeminegrita = 600;
inline constexpr int pesoNegrita = 700;
inline constexpr int pesoExtra = 800;

// The ramp: every size the app writes in, once, at the regular weight. The roles below and the screens'
// own roles (in their *_metricas.h) take a step and the weight they need, never a size of their own.
inline constexpr TipoTexto contador{10};   // counts on icon buttons
inline constexpr TipoTexto rotulo{10.5};   // spaced capitals over a group
inline constexpr TipoTexto diminuto{11};   // chart axes, small badges, the brand's motto
inline constexpr TipoTexto menudo{11.5};   // figure labels, table headers, bolívar lines
inline constexpr TipoTexto pequeno{12};    // help texts and secondary lines
inline constexpr TipoTexto detalle{12.5};  // subtitles and a row's detail
inline constexpr TipoTexto apoyo{13};      // chips, legends, side texts
inline constexpr TipoTexto fila{13.5};     // a list row's title and amount
inline constexpr TipoTexto cuerpo{14};     // body text, buttons, names
inline constexpr TipoTexto destacado{15};  // names and figures that stand out in a row or card
inline constexpr TipoTexto encabezado{16}; // card titles
inline constexpr TipoTexto realce{17};     // a tile's or a chip's own figure
inline constexpr TipoTexto marca{17.86};   // the brand word beside the mark
inline constexpr TipoTexto titular{18};    // the phone bar's title, a ring's figure
inline constexpr TipoTexto dialogo{19};    // dialog and sheet titles, a card's price
inline constexpr TipoTexto formulario{20}; // form titles
inline constexpr TipoTexto grande{22};     // totals, the compact page title
inline constexpr TipoTexto cifra{24};      // key figures
inline constexpr TipoTexto pagina{26};     // page titles
inline constexpr TipoTexto enorme{32};     // the greeting card's figure, compact
inline constexpr TipoTexto gigante{40};    // the greeting card's figure, the login panel's motto

// Shared roles.
inline constexpr TipoTexto tituloPagina = pagina.con(pesoExtra, -0.6);
inline constexpr TipoTexto tituloPaginaCompacto = grande.con(pesoExtra, -0.6);
inline constexpr TipoTexto subtituloPagina = cuerpo;
inline constexpr TipoTexto tituloTarjeta = encabezado.con(pesoNegrita);
inline constexpr TipoTexto subtituloTarjeta = detalle;
inline constexpr TipoTexto etiquetaCifra = apoyo.con(pesoMedio);
inline constexpr TipoTexto valorCifra = cifra.con(pesoExtra, -0.5);
inline constexpr TipoTexto pistaCifra = pequeno;
// A card's small figures: a label over its value.
inline constexpr TipoTexto etiquetaCifraTarjeta = menudo;
inline constexpr TipoTexto valorCifraTarjeta = cuerpo.con(pesoExtra);
// Delta badges and pills.
inline constexpr TipoTexto insignia = pequeno.con(pesoNegrita);
inline constexpr TipoTexto segmento = detalle.con(pesoNegrita);
inline constexpr TipoTexto mensajeVacio = cuerpo;
// Filled, outlined and text buttons.
inline constexpr TipoTexto boton = cuerpo.con(pesoSeminegrita);
inline constexpr TipoTexto chip = apoyo.con(pesoMedio);
inline constexpr TipoTexto tituloDialogo = dialogo.con(pesoExtra);
inline constexpr TipoTexto tituloFormulario = formulario.con(pesoExtra);
inline constexpr TipoTexto tituloHoja = dialogo.con(pesoExtra);
// Body of a question and of a snack bar.
inline constexpr TipoTexto mensaje = cuerpo;
inline constexpr TipoTexto accionToast = cuerpo.con(pesoNegrita);
inline constexpr TipoTexto ayuda = pequeno;
inline constexpr TipoTexto palabraMarca = marca.con(pesoExtra, -0.4);
inline constexpr TipoTexto lemaMarca = diminuto;
// Letters drawn at a fraction of their box: initials and the product photo's placeholder.
inline constexpr double letraIniciales = 0.36;
inline constexpr int pesoLetraIniciales = pesoExtra;
inline constexpr int pesoLetraFoto = pesoExtra;
// The bolívar line under an amount, at the caller's size.
inline constexpr int pesoBolivares = pesoSeminegrita;
// Forms and selling sheets: the sale's total, labelled fields, section headers and switch rows.
inline constexpr TipoTexto totalVenta = grande.con(pesoExtra, -0.4);
inline constexpr TipoTexto etiquetaCampo = detalle.con(pesoMedio);
inline constexpr TipoTexto errorCampo = pequeno.con(pesoMedio);
inline constexpr TipoTexto encabezadoSeccion = apoyo.con(pesoNegrita);
inline constexpr TipoTexto tituloInterruptor = cuerpo.con(pesoSeminegrita);
// A table row's name and line: the products' table and the orders' rows.
inline constexpr TipoTexto nombreTabla = cuerpo.con(pesoNegrita);
inline constexpr TipoTexto lineaTabla = pequeno;


} // namespace rampa

namespace metrica {

// Corner radii.
inline constexpr double radioTarjeta = 20;
inline constexpr double radioCampo = 14;
inline constexpr double radioBoton = 14;
inline constexpr double radioDialogo = 22;
inline constexpr double radioHoja = 28;
inline constexpr double radioToast = 14;
// The chip's 30 is more than half its height: fully rounded, as the stylesheet can draw it.
inline constexpr double radioChip = 17;
inline constexpr double radioInsignia = 20;
inline constexpr double radioCajaIcono = 12;
inline constexpr double radioSegmentos = 12;
inline constexpr double radioSegmento = 9;
inline constexpr double radioMenu = 12;
// Fractions of the side.
inline constexpr double radioIniciales = 0.32;
inline constexpr double radioMarca = 0.26;

// Inner spacings.
inline constexpr QMargins rellenoTarjeta{20, 20, 20, 20};
inline constexpr QMargins rellenoCifra{18, 18, 18, 18};
inline constexpr double rellenoCampo = 14;
inline constexpr double rellenoBotonLlenoH = 18;
inline constexpr double rellenoBotonContornoH = 16;
inline constexpr double rellenoBotonTextoH = 15;
inline constexpr double rellenoBotonV = 14;
inline constexpr double rellenoChipH = 15;
inline constexpr double rellenoChipV = 8;
inline constexpr double rellenoInsigniaH = 8;
inline constexpr double rellenoInsigniaV = 4;
inline constexpr double rellenoPillH = 10;
inline constexpr double rellenoPillV = 5;
inline constexpr double rellenoSegmentos = 4;
inline constexpr double rellenoSegmentoH = 12;
inline constexpr double rellenoSegmentoV = 7;
inline constexpr double rellenoDialogo = 26;
inline constexpr double rellenoHoja = 20;

// Heights of stock controls: fields and buttons line up in a row.
inline constexpr double altoControl = 48;
// A row of a drop-down's list, and the list's inner spacing around its rows.
inline constexpr double altoFilaLista = 40;
inline constexpr double rellenoLista = 6;
inline constexpr double grosorBorde = 1;
inline constexpr double grosorFoco = 2;

// Icon sizes.
inline constexpr double iconoBoton = 18;
inline constexpr double iconoBuscador = 20;
inline constexpr double iconoInsignia = 13;
inline constexpr double iconoCifra = 21;
inline constexpr double cajaIconoCifra = 40;
inline constexpr double iconoVacio = 26;
inline constexpr double circuloVacio = 56;

// Gaps the views leave.
inline constexpr int debajoEncabezado = 20;
inline constexpr int debajoTituloTarjeta = 16;
inline constexpr int subtituloEncabezado = 4;
inline constexpr int subtituloTarjeta = 2;
inline constexpr int entreAcciones = 10;
inline constexpr int accionesCompactas = 14;
inline constexpr int accionesAnchas = 16;
inline constexpr int sobreAccionesFormulario = 22;
inline constexpr int entreBotones = 8;
inline constexpr int cifraEtiqueta = 16;
inline constexpr int cifraValor = 4;
inline constexpr int cifraPista = 4;
inline constexpr int insigniaIconoTexto = 3;
inline constexpr int pillPunto = 6;
inline constexpr int pillHuecoPunto = 6;
inline constexpr int vacioMargen = 36;
inline constexpr int vacioHueco = 12;
inline constexpr int buscadorHueco = 10;

// Forms and selling sheets: the price box, labelled fields and the gaps between them.
inline constexpr double radioCajaPrecio = 16;
inline constexpr QMargins rellenoCajaPrecio{16, 14, 16, 14};
inline constexpr int entreCampos = 14;
inline constexpr int etiquetaSobreCampo = 6;
inline constexpr int errorBajoCampo = 6;

// A row of filter chips over a list.
inline constexpr int altoChipFiltro = 38;

} // namespace metrica

// What the screens' panels share: the room above and below a screen's content, the gap between its blocks,
// a key-figure tile's least width and the window width from which two columns stand side by side.
namespace metrica {
inline constexpr int panelArriba = 4;
inline constexpr int panelAbajo = 32;
inline constexpr int entreBloques = 16;
inline constexpr double anchoMinimoCifra = 160;
inline constexpr double anchoDosColumnas = 1100;
} // namespace metrica

// The greeting card of the home dashboard and of the seller's sales.
namespace rampa {
inline constexpr TipoTexto saludoHero = cuerpo.con(pesoSeminegrita);
inline constexpr TipoTexto ventasHero = gigante.con(pesoExtra, -1);
inline constexpr TipoTexto lineaHero = apoyo;
} // namespace rampa

namespace metrica {
inline constexpr double radioHero = 24;
inline constexpr int rellenoHero = 26;
} // namespace metrica

// Charts: the line's axes and hover bubble, the donut, and the coloured square of a legend.
namespace rampa {
inline constexpr TipoTexto ejeGrafico = diminuto;
inline constexpr TipoTexto globoGrafico = detalle.con(pesoNegrita);
inline constexpr TipoTexto totalDona = encabezado.con(pesoExtra);
inline constexpr TipoTexto pieDona = diminuto;
} // namespace rampa

namespace metrica {
inline constexpr double altoGrafico = 230;
inline constexpr double anchoEjeGrafico = graficos::anchoEje;
inline constexpr double altoEjeGrafico = graficos::altoEje;
inline constexpr double ejeBajoGrafico = graficos::ejeBajo;
inline constexpr double grosorLinea = graficos::grosorLinea;
inline constexpr double dona = 150;
inline constexpr double grosorDona = 22;
inline constexpr double huecoDona = 48;
inline constexpr double separacionDona = 3;
inline constexpr double cuadroLeyenda = 10;
inline constexpr double radioCuadroLeyenda = 3;
} // namespace metrica

// Ranked lists (the dashboard's, the commissions') and the titles of a screen's sections.
namespace rampa {
inline constexpr TipoTexto nombreLista = fila.con(pesoSeminegrita);
inline constexpr TipoTexto montoLista = fila.con(pesoExtra);
inline constexpr TipoTexto pieLista = menudo;
inline constexpr TipoTexto tituloSeccion = destacado.con(pesoNegrita);
} // namespace rampa
