#pragma once

// The table of which screen each section shows (see secciones.cpp), and the stand-in for a section whose
// screen is not in the app yet.

#include "shell/admin_shell.h"

#include <map>

std::map<IdSeccion, AdminShell::Fabrica> pantallasDeSecciones(const ServiciosShell& s);

// The section's page header over an empty state: every row of the sidebar leads somewhere.
QWidget* pantallaPendiente(const Seccion& seccion, QWidget* parent);
