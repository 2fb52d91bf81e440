// Comment removal keeps what the user typed: quoted texts and bracketed
// names pass unchanged, whatever comment-like characters they hold.
#include "sql/sql_comments.h"

#include <gtest/gtest.h>

TEST(SQLComments, RemovedOutsideQuotedTextsAndNames) {
    struct Case {
        const char* text;
        const char* clean;
    } cases[] = {
        {"a /*b*/ c", "a  c"},
        {"x/*b*//*c*/ like 'a%'/*c*/ or y /*e*/ is null", "x like 'a%' or y  is null"},
        {"/* /* nested */ */ tail", " */ tail"},
        {"open /* never closed", "open "},
        {"no comment", "no comment"},
        {"Name = 'a/*b*/c' /*c*/", "Name = 'a/*b*/c' "},
        {"Name = 'it''s /*' /*x*/ and 1 = 1", "Name = 'it''s /*'  and 1 = 1"},
        {"Name = \"q /* \" /*x*/", "Name = \"q /* \" "},
        {"[odd/*name] = 1 /*x*/", "[odd/*name] = 1 "},
        {"Name = '-- /* */' -- /*x*/ y", "Name = '-- /* */' --  y"},
        {"/* it's a comment */ Name = 'x'", " Name = 'x'"},
        {"Name = 'never closed /* x */", "Name = 'never closed /* x */"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoveSQLComments(QString::fromUtf8(c.text)), QString::fromUtf8(c.clean))
            << c.text;
}
