// Parses one Jet SQL statement into a syntax tree.
#pragma once

#include "platform/jet/syntax_tree.h"

#include <memory>

namespace jet {

// Raises jet::Error naming the construct and its position on a syntax error
// or an unsupported construct. "/* */" comments are skipped; a trailing ";"
// is allowed.
std::unique_ptr<SyntaxTree> parseStatement(const QString& sql);

// The error every parse failure raises: the Russian text naming what is
// wrong and where.
[[noreturn]] void raiseSyntaxError(const QString& what, int position);

} // namespace jet
