// The engine's own SQLite functions and collation: what Jet's semantics need
// beyond SQLite's built-ins (text compared without regard to case in every
// alphabet, LIKE with Jet's wildcards, date functions on the stored text form,
// FORMAT, rounding and division rules).
#pragma once

struct sqlite3;

namespace jet {

// `codePointYo`, when given, switches the text order of the connection back
// to the one its file's indexes were built with before "ё" was sorted in its
// place in the alphabet; it is read on every comparison.
void registerRuntime(sqlite3* db, const bool* codePointYo = nullptr);

} // namespace jet
