#pragma once
// The type sizes of the papers, in points, smallest first. Every text of a document takes one of these,
// so that the delivery note, the statement and the catalogue read as one family.

namespace pdf::letra {

inline constexpr double menuda = 7.5;    // the rate under the totals, the closing note, a detail line
inline constexpr double etiqueta = 8;    // "CLIENTE", "NOTA", "Tu vendedor", a struck-out price
inline constexpr double celda = 8.5;     // the statement's table and its boxes' titles, a bolívar price
inline constexpr double cuerpo = 9;      // data lines, the note's table, titles on the dark band
inline constexpr double destacado = 9.5; // the note's totals, a card's product name
inline constexpr double aviso = 10;      // a statement without movements
inline constexpr double subtitulo = 11;  // the paper's name, the client on the note, the seller, the strip
inline constexpr double titulo = 12;     // the client on the statement, the grand total, a card's price
inline constexpr double cifra = 13;      // a summary box's figure
inline constexpr double categoria = 14;  // a category's heading in the catalogue
inline constexpr double numero = 15;     // the note's number
inline constexpr double negocio = 16;    // the business in the letterhead
inline constexpr double portada = 22;    // the business on the catalogue's cover
inline constexpr double inicial = 28;    // the initial on a card without a photo

} // namespace pdf::letra
