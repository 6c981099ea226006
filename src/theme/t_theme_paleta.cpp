// The two palettes, their blend and the brand gradients.

#include "theme/t_theme.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Takes "#RRGGBB", which gives an opaque colour; text that QColor cannot parse gives an invalid
// one.
QColor hex(const char* c) { return QColor(QString::fromLatin1(c)); }

TPalette hacerClaro()
{
    TPalette p;
    p.texto = hex("#2A262B");
    p.textoSuave = hex("#7A7379");
    p.borde = hex("#E8DFDF");
    p.superficie = hex("#FFFFFF");
    p.fondo = hex("#F7F0F0");
    p.barra = hex("#484349");
    p.barraTexto = hex("#F7F0F0");
    p.barraSuave = hex("#B3ABB1");
    p.acento = hex("#0B97A9");
    p.acentoSuave = hex("#DDF9FC");
    p.exito = hex("#13A47A");
    p.exitoSuave = hex("#DDF4EA");
    p.aviso = hex("#DB7B1A");
    p.avisoSuave = hex("#FBEBD9");
    p.peligro = hex("#DB4B62");
    p.peligroSuave = hex("#FAE1E4");
    p.info = hex("#4F7BD9");
    p.infoSuave = hex("#E2E9FA");
    p.resalte = hex("#8AF3FF");
    // Stays dark in both palettes, as `resalte` is the same light colour in both, while `texto`
    // turns light in the dark one.
    p.sobreResalte = hex("#2A262B");
    return p;
}

TPalette hacerOscuro()
{
    TPalette p;
    p.texto = hex("#F7F0F0");
    p.textoSuave = hex("#A9A1A7");
    p.borde = hex("#3C373D");
    p.superficie = hex("#2D292E");
    p.fondo = hex("#211E22");
    p.barra = hex("#19171A");
    p.barraTexto = hex("#F7F0F0");
    p.barraSuave = hex("#8E878C");
    p.acento = hex("#8AF3FF");
    p.acentoSuave = hex("#1D3D42");
    p.exito = hex("#4FD8A8");
    p.exitoSuave = hex("#173329");
    p.aviso = hex("#FFAE5C");
    p.avisoSuave = hex("#3A2A18");
    p.peligro = hex("#FF8597");
    p.peligroSuave = hex("#3D2025");
    p.info = hex("#8DAEFF");
    p.infoSuave = hex("#1F2A44");
    p.resalte = hex("#8AF3FF");
    p.sobreResalte = hex("#1E1B1F");
    return p;
}

// The roles as member pointers, for lerp to walk. A role left out of this list would come out of a
// blend as a default, invalid QColor.
constexpr TRol kRoles[] = {
    &TPalette::texto,  &TPalette::textoSuave,  &TPalette::borde,      &TPalette::superficie,
    &TPalette::fondo,  &TPalette::barra,       &TPalette::barraTexto, &TPalette::barraSuave,
    &TPalette::acento, &TPalette::acentoSuave, &TPalette::exito,      &TPalette::exitoSuave,
    &TPalette::aviso,  &TPalette::avisoSuave,  &TPalette::peligro,    &TPalette::peligroSuave,
    &TPalette::info,   &TPalette::infoSuave,   &TPalette::resalte,    &TPalette::sobreResalte,
};
// Counts this list, not the fields of TPalette: a new role needs its entry above and this number
// raised.
static_assert(std::size(kRoles) == 20);

} // namespace

const TPalette& TPalette::claro()
{
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    static const TPalette p = hacerClaro();
    return p;
}

const TPalette& TPalette::oscuro()
{
    static const TPalette p = hacerOscuro();
    return p;
}

QColor mezclarColor(const QColor& a, const QColor& b, double f)
{
    // std::clamp lets a NaN through, so it is caught first. An infinite `f` also gives `a`, not
    // `b`.
    if (!std::isfinite(f))
        f = 0.0;
    f = std::clamp(f, 0.0, 1.0);
    const QColor x = a.toRgb();
    const QColor y = b.toRgb();
    // Eight-bit channels, rounded: the blends are compared with the palette's own constants.
    auto canal = [f](int u, int v) { return int(std::lround(u + (v - u) * f)); };
    // A quarter of the way from #2A262B to #F7F0F0, red is 42 + 205 × 0.25 = 93.25, so 93; green
    // is 88.5, rounded up to 89; blue is 92.25, so 92: #5D595C.
    return QColor(canal(x.red(), y.red()), canal(x.green(), y.green()), canal(x.blue(), y.blue()),
                  canal(x.alpha(), y.alpha()));
}

TPalette TPalette::lerp(const TPalette& otro, double f) const
{
    TPalette r;
    for (TRol rol : kRoles)
        r.*rol = mezclarColor(this->*rol, otro.*rol, f);
    return r;
}

QLinearGradient TPalette::brand()
{
    const QColor base = hex("#484349");
    QLinearGradient g(0.0, 0.0, 1.0, 1.0);
    // Makes the coordinates fractions of the shape being filled, so the gradient runs from its top
    // left to its bottom right corner at any size. Without it the whole blend would fit in one
    // logical pixel.
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0.0, base);
    // #484349 with 35 % of black: 72, 67 and 73 become 47, 44 and 47, that is #2F2C2F.
    g.setColorAt(1.0, mezclarColor(base, QColor(0, 0, 0), 0.35));
    return g;
}

QLinearGradient TPalette::aquaGradient() const
{
    QLinearGradient g(0.0, 0.0, 1.0, 1.0);
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0.0, resalte);
    // Just over halfway to the deeper tone: from #8AF3FF, red goes 138 − 75 × 0.55 = 96.75, so 97,
    // and the end colour is #61E3F2.
    g.setColorAt(1.0, mezclarColor(resalte, hex("#3FD6E8"), 0.55));
    return g;
}
