// The engine's own SQLite functions and collation: what Jet's semantics need
// beyond SQLite's built-ins (text compared without regard to case in every
// alphabet, LIKE with Jet's wildcards, date functions on the stored text form,
// FORMAT, rounding and division rules).
#pragma once

struct sqlite3;

namespace jet {

void registerRuntime(sqlite3* db);

} // namespace jet
