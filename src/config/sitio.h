#pragma once

#include <QString>

// The public address of the business's online catalogue: the site's base address (a build setting),
// "/c/" and the slug as it is.
QString enlaceCatalogo(const QString& slug);
