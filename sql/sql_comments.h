// Comments of an SQL text. Jet runs no text with "/* ... */" comments in it,
// while the generated texts carry them as markers; they are removed before a
// text is run. Quoted texts and bracketed names are what a user typed or
// named, so a "/*" inside them is kept as it stands.
#pragma once

#include <QString>

// The text without its comments; the blanks around a comment stay. A
// comment that is never closed runs to the end of the text.
QString RemoveSQLComments(const QString& text);
