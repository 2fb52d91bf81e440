// "kavrel --print-sql FILE NAME [--password P]": prints the select the
// program generates for the journal or dictionary NAME of the database FILE
// and ends, so that the authors of metadata can read and run it (jetsql).
#pragma once

#include <QStringList>

#include <optional>

class TSQLGenerator;
class TSQLGeneratorMD;

// The program's exit status when the arguments ask for the printout (the
// printout done), nothing otherwise. The generators speak the file's
// dialect. Needs the application object.
std::optional<int> RunPrintSQLOption(const QStringList& arguments, TSQLGenerator& generator,
                                     TSQLGeneratorMD& metaGenerator);
