#pragma once

#include <QString>

// What the app stores instead of a password, for local owner accounts and staff logins: the lower-case
// hex SHA-256 of the UTF-8 of the e-mail (trimmed, lower case), ":" and the password as typed. Stored
// hashes are compared as text, so this form cannot change without locking existing users out.
QString hashClave(const QString& email, const QString& clave);
