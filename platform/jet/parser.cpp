/*
 * Turns one SQL statement in Jet's dialect into a SyntaxTree by recursive descent. The Lexer first
 * cuts the whole source into tokens that hold only offsets, always ending with one End token. The
 * Parser then walks them with a single index, each parse step consuming what it recognises. Nodes
 * come from the tree's own stores (queries, selects, tables, newExpr), and texts are views into
 * the tree's copy of the source or strings the tree keeps. Any error is thrown as an Error
 * carrying a 1-based character position, so a partly built tree is never returned.
 */
#include "platform/jet/parser.h"

#include "platform/jet/date_text.h"

#include <algorithm>
#include <initializer_list>

namespace jet {

// Always throws and never returns; callers such as Lexer::next and the Parser's expect helpers
// rely on that to stop at the first error. The position is 1-based, one more than the token's
// offset.
void raiseSyntaxError(const QString& what, int position) {
    throw Error(QStringLiteral("Синтаксическая ошибка в инструкции SQL: %1 (позиция %2)")
                    .arg(what)
                    .arg(position),
                position);
}

namespace {

// End marks the end of the token list, Bracketed is a [name], Date is a #...# literal, Parameter
// is '?' or ':name', and Identity is @@IDENTITY.
enum class TokenKind { Word, Bracketed, Number, String, Date, Parameter, Identity, Symbol, End };

// A token keeps only an offset and a length into the source, never a copy of its text; start is
// 0-based.
struct Token {
    TokenKind kind = TokenKind::End;
    qsizetype start = 0;
    qsizetype length = 0;
};

// Any Unicode letter or an underscore can start a word, but a digit cannot, so "1abc" lexes as the
// number 1 followed by the word abc.
bool isWordStart(QChar c) {
    return c.isLetter() || c == u'_';
}
// The ASCII branch also admits '$' inside words. Beyond ASCII, any letter or digit continues a
// word, so names in non-Latin scripts lex as single words.
bool isWordPart(QChar c) {
    char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
               u == u'_' || u == u'$';
    return c.isLetterOrNumber();
}

// Scans sql_ once from left to right; it holds only a reference, so the string must outlive the
// lexer.
class Lexer {
public:
    explicit Lexer(const QString& sql) : sql_(sql) {}

    // The reserve is a guess of one token per four characters. The loop stops right after pushing
    // End, so the list always ends with exactly one End token; Parser::ahead depends on that.
    std::vector<Token> run() {
        std::vector<Token> tokens;
        tokens.reserve(sql_.size() / 4 + 4);
        for (;;) {
            skipBlanksAndComments();
            Token token = next();
            tokens.push_back(token);
            if (token.kind == TokenKind::End)
                return tokens;
        }
    }

private:
    // The text being scanned; every token offset refers to it.
    const QString& sql_;
    // Offset of the next character to scan.
    qsizetype at_ = 0;

    // Past the end this returns a null QChar, which matches no character test, so lookahead never
    // reads outside the string.
    QChar peek(qsizetype offset = 0) const {
        return at_ + offset < sql_.size() ? sql_[at_ + offset] : QChar();
    }

    void skipBlanksAndComments() {
        for (;;) {
            while (at_ < sql_.size() && sql_[at_].isSpace())
                ++at_;
            if (peek() != u'/' || peek(1) != u'*')
                return;
            qsizetype close = sql_.indexOf(QLatin1String("*/"), at_ + 2);
            if (close < 0)
                raiseSyntaxError(QStringLiteral("незакрытый комментарий"), int(at_) + 1);
            at_ = close + 2;
        }
    }

    Token make(TokenKind kind, qsizetype start) { return Token{kind, start, at_ - start}; }

    // Words are tested first, so a letter never reaches the switch; a '.' followed by a digit
    // starts a number, as in ".5".
    Token next() {
        qsizetype start = at_;
        if (at_ >= sql_.size())
            return Token{TokenKind::End, at_, 0};
        QChar c = sql_[at_];
        if (isWordStart(c)) {
            while (at_ < sql_.size() && isWordPart(sql_[at_]))
                ++at_;
            return make(TokenKind::Word, start);
        }
        if (c.isDigit() || (c == u'.' && peek(1).isDigit()))
            return number(start);
        switch (c.unicode()) {
        // A bracketed name runs to the first ']' and has no escape, so a name cannot contain ']'.
        case '[':
            return delimited(start, u']', TokenKind::Bracketed,
                             QStringLiteral("незакрытая скобка ["));
        case '\'':
        case '"':
            return quoted(start, c);
        // The date text is taken raw up to the next '#'; parsePrimary checks it later with
        // parseDateText.
        case '#':
            return delimited(start, u'#', TokenKind::Date, QStringLiteral("незакрытая дата #"));
        case '?':
            ++at_;
            return make(TokenKind::Parameter, start);
        // A ':' not followed by a word start breaks out of the switch and ends as an
        // invalid-character error.
        case ':':
            if (isWordStart(peek(1))) {
                ++at_;
                while (at_ < sql_.size() && isWordPart(sql_[at_]))
                    ++at_;
                return make(TokenKind::Parameter, start);
            }
            break;
        // Only "@@" followed by word characters is lexed here, and only @@IDENTITY in any letter
        // case is accepted; a lone '@' falls through to the invalid-character error.
        case '@':
            if (peek(1) == u'@') {
                at_ += 2;
                while (at_ < sql_.size() && isWordPart(sql_[at_]))
                    ++at_;
                if (QStringView(sql_)
                        .mid(start, at_ - start)
                        .compare(u"@@IDENTITY", Qt::CaseInsensitive) == 0)
                    return make(TokenKind::Identity, start);
                raiseSyntaxError(
                    QStringLiteral("неизвестная переменная «%1»").arg(sql_.mid(start, at_ - start)),
                    int(start) + 1);
            }
            break;
        // Forms "<=", "<>" or "<"; '>' below forms ">=" or ">". No other two-character operators
        // exist, so "!=" is an invalid character.
        case '<':
            at_ += (peek(1) == u'=' || peek(1) == u'>') ? 2 : 1;
            return make(TokenKind::Symbol, start);
        case '>':
            at_ += peek(1) == u'=' ? 2 : 1;
            return make(TokenKind::Symbol, start);
        case '=':
        case '+':
        case '-':
        case '*':
        case '/':
        case '\\':
        case '^':
        case '&':
        case '(':
        case ')':
        case ',':
        case '.':
        case ';':
            ++at_;
            return make(TokenKind::Symbol, start);
        default:
            break;
        }
        // Reached by every character that begins no token, reported at that character.
        raiseSyntaxError(QStringLiteral("недопустимый символ «%1»").arg(c), int(start) + 1);
    }

    // Reads digits, an optional fraction and an optional exponent, never a sign. "1.5e-3" is one
    // token, "1e" is the number 1 followed by the word e, and "2E+3" is one token. A dot followed
    // by another dot is not taken as a fraction.
    Token number(qsizetype start) {
        while (peek().isDigit())
            ++at_;
        if (peek() == u'.' && peek(1) != u'.') {
            ++at_;
            while (peek().isDigit())
                ++at_;
        }
        if ((peek() == u'e' || peek() == u'E') &&
            (peek(1).isDigit() || ((peek(1) == u'+' || peek(1) == u'-') && peek(2).isDigit()))) {
            // Skips the 'e' and the character after it, which is either the sign or the first
            // exponent digit; the loop below reads the remaining digits.
            at_ += 2;
            while (peek().isDigit())
                ++at_;
        }
        return make(TokenKind::Number, start);
    }

    // The token includes both delimiters; when no closing one is found the error points at the
    // opening one.
    Token delimited(qsizetype start, char16_t close, TokenKind kind, const QString& error) {
        ++at_;
        while (at_ < sql_.size() && sql_[at_] != close)
            ++at_;
        if (at_ == sql_.size())
            raiseSyntaxError(error, int(start) + 1);
        ++at_;
        return make(kind, start);
    }

    // Both quote characters delimit strings. A doubled quote stays in the token as two characters
    // and is undone later by Parser::stringValue; the token includes the outer quotes.
    Token quoted(qsizetype start, QChar quote) {
        ++at_;
        for (;;) {
            if (at_ >= sql_.size())
                raiseSyntaxError(QStringLiteral("незакрытая строка"), int(start) + 1);
            if (sql_[at_] == quote) {
                if (peek(1) == quote) {
                    at_ += 2;
                    continue;
                }
                ++at_;
                return make(TokenKind::String, start);
            }
            ++at_;
        }
    }
};

// Words that end an expression or a list item; such a word is never taken
// for an alias written without AS.
const QStringView reservedWords[] = {
    u"SELECT", u"FROM", u"WHERE",  u"GROUP", u"HAVING", u"ORDER",   u"UNION", u"INTO",
    u"INNER",  u"LEFT", u"RIGHT",  u"JOIN",  u"ON",     u"AND",     u"OR",    u"NOT",
    u"AS",     u"SET",  u"VALUES", u"BY",    u"ASC",    u"DESC",    u"XOR",   u"EQV",
    u"IMP",    u"MOD",  u"LIKE",   u"IS",    u"IN",     u"BETWEEN", u"OUTER", u"WITH",
};

// Nesting deeper than this is refused rather than risking the stack.
constexpr int maxNesting = 200;

// Holds an index into the token list and advances it; each parse function leaves at_ on the first
// token it did not use. Instances are built and used once by parseStatement.
class Parser {
public:
    // The lexer runs in the initialiser list, so a lexing error is thrown before any parsing.
    // text_ points at the tree's own source, which must stay unchanged while views into it live.
    explicit Parser(SyntaxTree& tree)
        : sql_(tree.source), text_(tree.source.constData()), tree_(tree),
          tokens_(Lexer(tree.source).run()) {}

    // SELECT is tested, not accepted, because parseSelect expects the keyword itself; a leading
    // '(' is a parenthesised query. Any number of trailing semicolons is allowed. After them only
    // End may follow, so "SELECT 1; SELECT 2" fails at the second SELECT.
    void parse() {
        Statement& st = tree_.statement;
        if (isWord(u"SELECT") || isSymbol(u'('))
            parseSelectStatement(st);
        else if (acceptWord(u"INSERT"))
            parseInsert(st);
        else if (acceptWord(u"UPDATE"))
            parseUpdate(st);
        else if (acceptWord(u"DELETE"))
            parseDelete(st);
        else if (acceptWord(u"CREATE"))
            parseCreate(st);
        else if (acceptWord(u"DROP"))
            parseDrop(st);
        else if (acceptWord(u"ALTER"))
            parseAlter(st);
        else
            unexpected();
        while (acceptSymbol(u';')) {
        }
        if (current().kind != TokenKind::End)
            unexpected();
    }

private:
    // The tree's source; views and error texts read from it.
    const QString& sql_;
    const QChar* text_; // sql_'s characters, for views of tokens
    SyntaxTree& tree_;
    // Always ends with one End token, from Lexer::run.
    std::vector<Token> tokens_;
    // Index of the current token; it never passes the final End token, which no step consumes.
    size_t at_ = 0;
    // Current nesting count, kept by Nesting objects.
    int depth_ = 0;

    // Counts one level of nesting (parentheses, function calls, subqueries,
    // NOT and signs) for the scope of a parse step.
    class Nesting {
    public:
        // Raises the count before testing it, so level 201 is refused and reported at the
        // construct that opens it. The destructor undoes the count when the parse step ends.
        Nesting(Parser& parser, int position) : parser_(parser) {
            if (++parser_.depth_ > maxNesting)
                raiseSyntaxError(QStringLiteral("слишком глубокая вложенность выражения"),
                                 position);
        }
        ~Nesting() { --parser_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& parser_;
    };

    // ---- tokens -------------------------------------------------------
    const Token& current() const { return tokens_[at_]; }
    // Clamped to the last token, so looking past the end always sees End rather than reading out
    // of range.
    const Token& ahead(size_t n = 1) const {
        return tokens_[std::min(at_ + n, tokens_.size() - 1)];
    }
    // 1-based, the form used in every error message.
    int position() const { return int(current().start) + 1; }
    QStringView view(const Token& t) const { return QStringView(text_ + t.start, t.length); }

    // Keywords come as literals: the templates take their length as known
    // rather than scanning them on every test.
    bool isWordToken(const Token& t, QStringView word) const {
        // The length check rejects most words cheaply before sameName compares the text.
        return t.kind == TokenKind::Word && t.length == word.size() && sameName(view(t), word);
    }
    template <size_t N> bool isWordToken(const Token& t, const char16_t (&word)[N]) const {
        return isWordToken(t, QStringView(word, N - 1));
    }
    bool isWord(QStringView word) const { return isWordToken(current(), word); }
    template <size_t N> bool isWord(const char16_t (&word)[N]) const {
        return isWord(QStringView(word, N - 1));
    }
    bool acceptWord(QStringView word) {
        if (!isWord(word))
            return false;
        ++at_;
        return true;
    }
    template <size_t N> bool acceptWord(const char16_t (&word)[N]) {
        return acceptWord(QStringView(word, N - 1));
    }
    template <size_t N> void expectWord(const char16_t (&word)[N]) {
        expectWord(QStringView(word, N - 1));
    }
    void expectWord(QStringView word) {
        if (!acceptWord(word))
            raiseSyntaxError(QStringLiteral("ожидалось %1, найдено %2")
                                 .arg(word.toString(), describe(current())),
                             position());
    }
    // Matches one-character symbols only, so isSymbol('<') is false on a "<=" token;
    // multi-character operators go through isSymbolText.
    bool isSymbol(char16_t symbol) const {
        return current().kind == TokenKind::Symbol && current().length == 1 &&
               sql_[current().start] == symbol;
    }
    bool isSymbolText(QStringView text) const {
        QStringView symbol = view(current());
        return current().kind == TokenKind::Symbol && symbol.size() == text.size() &&
               std::equal(symbol.begin(), symbol.end(), text.begin());
    }
    bool acceptSymbol(char16_t symbol) {
        if (!isSymbol(symbol))
            return false;
        ++at_;
        return true;
    }
    void expectSymbol(char16_t symbol) {
        if (!acceptSymbol(symbol))
            raiseSyntaxError(QStringLiteral("ожидалось «%1», найдено %2")
                                 .arg(QChar(symbol))
                                 .arg(describe(current())),
                             position());
    }
    // Gives the phrase for the end of the statement for End, and the token's own text in quotes
    // for anything else.
    QString describe(const Token& t) const {
        if (t.kind == TokenKind::End)
            return QStringLiteral("конец инструкции");
        return QStringLiteral("«%1»").arg(view(t).toString());
    }
    [[noreturn]] void unexpected() const {
        raiseSyntaxError(QStringLiteral("неожиданный элемент %1").arg(describe(current())),
                         position());
    }
    // Used for constructs that are recognised but not handled, with a message of its own; it too
    // throws Error with the position.
    [[noreturn]] void unsupported(const QString& what, int pos) const {
        throw Error(
            QStringLiteral("Конструкция не поддерживается: %1 (позиция %2)").arg(what).arg(pos),
            pos);
    }

    // A linear scan of reservedWords; only Word tokens can be reserved, so [Select] never is.
    bool isReserved(const Token& t) const {
        if (t.kind != TokenKind::Word)
            return false;
        for (QStringView word : reservedWords)
            if (isWordToken(t, word))
                return true;
        return false;
    }

    // Bracketed names are always accepted, and so are words outside reservedWords, such as NULL,
    // TOP or COUNT, wherever a name is expected.
    bool isName(const Token& t) const {
        return t.kind == TokenKind::Bracketed || (t.kind == TokenKind::Word && !isReserved(t));
    }
    // Strips the brackets of a [name]; a word's text is returned as it is.
    QStringView nameText(const Token& t) const {
        if (t.kind == TokenKind::Bracketed)
            return view(t).mid(1, t.length - 2);
        return view(t);
    }
    QStringView expectName() {
        if (!isName(current()))
            raiseSyntaxError(QStringLiteral("ожидалось имя, найдено %1").arg(describe(current())),
                             position());
        // Consumes the name token and returns its text.
        return nameText(tokens_[at_++]);
    }
    // An alias: after AS any name, without AS a name that is not a keyword.
    QStringView acceptAlias() {
        if (acceptWord(u"AS")) {
            // After AS a quoted string may serve as the alias; its quotes are removed by
            // stringValue.
            if (current().kind == TokenKind::String)
                return stringValue(tokens_[at_++]);
            return expectName();
        }
        // Without AS, any non-reserved word is taken as an alias, so "SELECT a b FROM t" names the
        // column b. An empty view means no alias, which callers test with isEmpty.
        if (isName(current()))
            return nameText(tokens_[at_++]);
        return {};
    }
    // Uses the token's own opening quote character. Without doubled quotes the value is a view
    // into the source. Otherwise a copy with each pair collapsed is kept by the tree: 'O''Neil'
    // gives O'Neil. The other quote character is left untouched.
    QStringView stringValue(const Token& t) const {
        QChar quote = sql_[t.start];
        QStringView value = view(t).mid(1, t.length - 2);
        if (!value.contains(quote))
            return value;
        QString unquoted = value.toString();
        unquoted.replace(QString(2, quote), QString(quote));
        return tree_.keep(std::move(unquoted));
    }
    // Function names are kept upper-case, the form the translator knows them by.
    QStringView upperName(QStringView name) const {
        // A name already in upper-case ASCII is returned as the same view. Any lower-case ASCII or
        // non-ASCII character makes an upper-cased copy that the tree keeps.
        for (QChar c : name)
            if (c.unicode() >= 0x80 || (c >= u'a' && c <= u'z'))
                return tree_.keep(name.toString().toUpper());
        return name;
    }

    // ---- queries ------------------------------------------------------
    void parseSelectStatement(Statement& st) {
        st.kind = StatementKind::Select;
        st.query = parseQuery();
    }

    // Members are stored in order and unionAll gets one flag per UNION, true for UNION ALL, so it
    // always holds one entry fewer than members. The whole query counts as one nesting level.
    Query* parseQuery() {
        Nesting nesting(*this, position());
        Query* query = &tree_.queries.make();
        parseQueryMember(*query);
        while (acceptWord(u"UNION")) {
            query->unionAll.push_back(acceptWord(u"ALL"));
            parseQueryMember(*query);
        }
        // Only reached when the last member was parenthesised, as in "(SELECT ...) ORDER BY x".
        // Otherwise parseSelect has already taken the ORDER BY into the last member.
        if (isWord(u"ORDER"))
            query->orderBy = parseOrderBy();
        // In a union, the trailing ORDER BY that parseSelect gave the last member is moved to the
        // whole query, leaving that member with none. A single-member query keeps its ORDER BY on
        // its Select.
        if (query->members.size() > 1 && query->orderBy.empty()) {
            Select* last = query->members.back();
            std::swap(query->orderBy, last->orderBy);
        }
        return query;
    }

    void parseQueryMember(Query& query) {
        if (acceptSymbol(u'(')) {
            Query* inner = parseQuery();
            expectSymbol(u')');
            // A parenthesised single SELECT with no query-level ORDER BY is added as a plain
            // member, so "(SELECT a FROM t) UNION SELECT b FROM u" has two ordinary members.
            if (inner->members.size() == 1 && inner->orderBy.empty()) {
                query.members.push_back(inner->members.front());
                return;
            }
            // A parenthesised UNION inside a UNION: keep it as a member that
            // reads from the inner query.
            Select* wrapper = &tree_.selects.make();
            SelectItem all;
            all.star = true;
            wrapper->items.push_back(all);
            TableRef* source = newTable(TableRef::Kind::Subquery, position());
            source->query = inner;
            source->alias = u"union_member";
            wrapper->from.push_back(source);
            query.members.push_back(wrapper);
            return;
        }
        query.members.push_back(parseSelect());
    }

    // Clauses are read only in this order: DISTINCT, DISTINCTROW or ALL, then TOP n [PERCENT],
    // items, INTO, FROM, WHERE, GROUP BY, HAVING, ORDER BY. A clause out of order is left unread,
    // and the caller fails on it. DISTINCTROW sets the same flag as DISTINCT.
    Select* parseSelect() {
        expectWord(u"SELECT");
        Select* select = &tree_.selects.make();
        if (acceptWord(u"DISTINCT") || acceptWord(u"DISTINCTROW"))
            select->distinct = true;
        else
            acceptWord(u"ALL");
        if (acceptWord(u"TOP")) {
            if (current().kind != TokenKind::Number)
                raiseSyntaxError(QStringLiteral("после TOP ожидалось число"), position());
            // The TOP count is taken from the number token's text.
            select->top = view(tokens_[at_++]).toLongLong();
            if (acceptWord(u"PERCENT"))
                select->topPercent = true;
        }
        parseSelectItems(*select);
        if (acceptWord(u"INTO"))
            select->into = expectName().toString();
        if (acceptWord(u"FROM"))
            select->from = parseSources();
        if (acceptWord(u"WHERE"))
            select->where = parseExpr();
        if (acceptWord(u"GROUP")) {
            expectWord(u"BY");
            do
                select->groupBy.push_back(parseExpr());
            while (acceptSymbol(u','));
        }
        if (acceptWord(u"HAVING"))
            select->having = parseExpr();
        if (isWord(u"ORDER"))
            select->orderBy = parseOrderBy();
        return select;
    }

    // Three forms are told apart: '*', qualifier '.' '*' (three tokens, checked by lookahead
    // before any are consumed), and an expression with an optional alias. Without the lookahead,
    // "t.*" would reach nameExpr, which stops before '.' because '*' is no name. Each item's
    // position is that of its first token.
    void parseSelectItems(Select& select) {
        do {
            SelectItem item;
            item.position = position();
            if (acceptSymbol(u'*')) {
                item.star = true;
            } else if (isName(current()) && ahead().kind == TokenKind::Symbol &&
                       view(ahead()) == u"." && ahead(2).kind == TokenKind::Symbol &&
                       view(ahead(2)) == u"*") {
                item.star = true;
                item.starQualifier = nameText(current());
                at_ += 3;
            } else {
                item.expr = parseExpr();
                item.alias = acceptAlias();
            }
            select.items.push_back(item);
        } while (acceptSymbol(u','));
    }

    // Each key is ascending unless DESC follows it; ASC is accepted and changes nothing.
    std::vector<OrderItem> parseOrderBy() {
        expectWord(u"ORDER");
        expectWord(u"BY");
        std::vector<OrderItem> items;
        do {
            OrderItem item;
            item.expr = parseExpr();
            if (acceptWord(u"DESC"))
                item.descending = true;
            else
                acceptWord(u"ASC");
            items.push_back(item);
        } while (acceptSymbol(u','));
        return items;
    }

    TableRef* newTable(TableRef::Kind kind, int pos) {
        TableRef* t = &tree_.tables.make();
        t->kind = kind;
        t->position = pos;
        return t;
    }

    // Comma-separated sources stay separate entries, to be combined as a cross product; each may
    // be a join chain.
    std::vector<TableRef*> parseSources() {
        std::vector<TableRef*> sources;
        do
            sources.push_back(parseJoin());
        while (acceptSymbol(u','));
        return sources;
    }

    // A bare JOIN is inner, and OUTER is optional after LEFT or RIGHT. JOIN is tested rather than
    // accepted because expectWord below consumes it in every case, so "LEFT t" without JOIN is an
    // error.
    bool acceptJoinKeyword(JoinKind& kind) {
        if (acceptWord(u"INNER")) {
            kind = JoinKind::Inner;
        } else if (acceptWord(u"LEFT")) {
            acceptWord(u"OUTER");
            kind = JoinKind::Left;
        } else if (acceptWord(u"RIGHT")) {
            acceptWord(u"OUTER");
            kind = JoinKind::Right;
        } else if (isWord(u"JOIN")) {
            kind = JoinKind::Inner;
        } else {
            return false;
        }
        expectWord(u"JOIN");
        return true;
    }

    // Builds a left-deep tree: "a JOIN b ON x JOIN c ON y" becomes Join(Join(a, b), c). Every join
    // needs its own ON, and a join node takes the position of its leftmost source.
    TableRef* parseJoin() {
        TableRef* left = parseSource();
        JoinKind kind;
        while (acceptJoinKeyword(kind)) {
            TableRef* join = newTable(TableRef::Kind::Join, left->position);
            join->join = kind;
            join->left = left;
            join->right = parseSource();
            expectWord(u"ON");
            join->on = parseExpr();
            left = join;
        }
        return left;
    }

    // After '(' a SELECT, or '(' followed by SELECT, is a derived table; anything else is a
    // parenthesised join such as "(a INNER JOIN b ON ...) INNER JOIN c ON ...". A derived table
    // without an alias gets "Expr" plus its position, so one opening at position 15 is named
    // Expr15.
    TableRef* parseSource() {
        int pos = position();
        Nesting nesting(*this, pos);
        if (acceptSymbol(u'(')) {
            if (isWord(u"SELECT") || (isSymbol(u'(') && isWordToken(ahead(), u"SELECT"))) {
                TableRef* sub = newTable(TableRef::Kind::Subquery, pos);
                sub->query = parseQuery();
                expectSymbol(u')');
                sub->alias = acceptAlias();
                if (sub->alias.isEmpty())
                    sub->alias = tree_.keep(QStringLiteral("Expr%1").arg(pos));
                return sub;
            }
            TableRef* inner = parseJoin();
            expectSymbol(u')');
            return inner;
        }
        TableRef* table = newTable(TableRef::Kind::Table, pos);
        table->name = expectName();
        if (acceptSymbol(u'.')) // owner.table: the owner is Jet's own name for the file
            table->name = expectName();
        // An unaliased table is aliased by its own name, so every table source ends up with a
        // non-empty alias.
        table->alias = acceptAlias();
        if (table->alias.isEmpty())
            table->alias = table->name;
        return table;
    }

    // ---- expressions, lowest precedence first -------------------------
    Expr* binary(QStringView op, Expr* left, Expr* right, int pos) {
        // The op views passed in here point at string literals, which stay valid as long as the
        // tree.
        Expr* e = tree_.newExpr(ExprKind::Binary, pos);
        e->op = op;
        e->args = {left, right};
        return e;
    }

    Expr* parseExpr() { return parseLogic(0); }

    // Levels 0 to 4 use ops, loosest first: IMP, EQV, XOR, OR, AND; level 5 goes on to NOT. Each
    // level is left-associative, and "a OR b AND c" gives a OR (b AND c). This fixed recursion is
    // not counted by Nesting.
    Expr* parseLogic(int level) {
        static const QStringView ops[] = {u"IMP", u"EQV", u"XOR", u"OR", u"AND"};
        if (level == 5)
            return parseNot();
        Expr* left = parseLogic(level + 1);
        while (isWord(ops[level])) {
            int pos = position();
            ++at_;
            left = binary(ops[level], left, parseLogic(level + 1), pos);
        }
        return left;
    }

    // NOT binds looser than comparisons, so "NOT a = b" means NOT (a = b). Stacked NOTs recurse,
    // and each level is counted by Nesting.
    Expr* parseNot() {
        if (isWord(u"NOT")) {
            int pos = position();
            Nesting nesting(*this, pos);
            ++at_;
            Expr* e = tree_.newExpr(ExprKind::Unary, pos);
            e->op = u"NOT";
            e->args = {parseNot()};
            return e;
        }
        return parseComparison();
    }

    // Comparisons chain from left to right, so "a = b = c" gives (a = b) = c. Each operand is a
    // concatenation, and the exact-text match keeps "<" from matching a "<=" token.
    Expr* parseComparison() {
        Expr* left = parseConcat();
        for (;;) {
            int pos = position();
            static const QStringView comparisons[] = {u"=", u"<>", u"<", u">", u"<=", u">="};
            bool matched = false;
            for (QStringView op : comparisons) {
                if (isSymbolText(op)) {
                    ++at_;
                    left = binary(op, left, parseConcat(), pos);
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
            // IS NULL and IS NOT NULL are postfix and produce an IsNull node with a negated flag.
            if (isWord(u"IS")) {
                ++at_;
                Expr* e = tree_.newExpr(ExprKind::IsNull, pos);
                e->negated = acceptWord(u"NOT");
                expectWord(u"NULL");
                e->args = {left};
                left = e;
                continue;
            }
            // NOT is consumed here only before LIKE, IN or BETWEEN; any other NOT ends the loop
            // and is left for the caller.
            bool negated =
                isWord(u"NOT") && (isWordToken(ahead(), u"LIKE") || isWordToken(ahead(), u"IN") ||
                                   isWordToken(ahead(), u"BETWEEN"));
            if (negated)
                ++at_;
            // LIKE becomes an ordinary Binary node, with NOT LIKE marked by negated.
            if (acceptWord(u"LIKE")) {
                left = binary(u"LIKE", left, parseConcat(), pos);
                left->negated = negated;
            } else if (acceptWord(u"BETWEEN")) {
                Expr* e = tree_.newExpr(ExprKind::Between, pos);
                e->negated = negated;
                Expr* low = parseConcat();
                expectWord(u"AND");
                e->args = {left, low, parseConcat()};
                left = e;
            } else if (acceptWord(u"IN")) {
                left = parseIn(left, negated, pos);
            } else {
                return left;
            }
        }
    }

    // args[0] is always the tested value. A list adds its items after it, while a subquery keeps
    // the query apart. An empty list fails because parseExpr finds ')'.
    Expr* parseIn(Expr* left, bool negated, int pos) {
        expectSymbol(u'(');
        Expr* e;
        if (isWord(u"SELECT")) {
            e = tree_.newExpr(ExprKind::InQuery, pos);
            e->query = parseQuery();
            e->args = {left};
        } else {
            e = tree_.newExpr(ExprKind::InList, pos);
            e->args = {left};
            do
                e->args.push_back(parseExpr());
            while (acceptSymbol(u','));
        }
        expectSymbol(u')');
        e->negated = negated;
        return e;
    }

    // '&' binds looser than arithmetic, so "a & b + c" gives a & (b + c).
    Expr* parseConcat() {
        Expr* left = parseAdditive();
        while (isSymbol(u'&')) {
            int pos = position();
            ++at_;
            left = binary(u"&", left, parseAdditive(), pos);
        }
        return left;
    }

    Expr* parseAdditive() {
        Expr* left = parseMod();
        while (isSymbol(u'+') || isSymbol(u'-')) {
            int pos = position();
            QStringView op = isSymbol(u'+') ? QStringView(u"+") : QStringView(u"-");
            ++at_;
            left = binary(op, left, parseMod(), pos);
        }
        return left;
    }

    // MOD binds looser than '\' and '*', so "a MOD b * c" gives a MOD (b * c).
    Expr* parseMod() {
        Expr* left = parseIntDivision();
        while (isWord(u"MOD")) {
            int pos = position();
            ++at_;
            left = binary(u"MOD", left, parseIntDivision(), pos);
        }
        return left;
    }

    // Integer division '\' sits between MOD and '*' or '/'.
    Expr* parseIntDivision() {
        Expr* left = parseMultiplicative();
        while (isSymbol(u'\\')) {
            int pos = position();
            ++at_;
            left = binary(u"\\", left, parseMultiplicative(), pos);
        }
        return left;
    }

    Expr* parseMultiplicative() {
        Expr* left = parseNegation();
        while (isSymbol(u'*') || isSymbol(u'/')) {
            int pos = position();
            QStringView op = isSymbol(u'*') ? QStringView(u"*") : QStringView(u"/");
            ++at_;
            left = binary(op, left, parseNegation(), pos);
        }
        return left;
    }

    // A sign binds tighter than '*' but looser than '^'. Unary plus is dropped. A minus on a
    // number literal is folded into its text, so "-5" becomes the Number "-5" at the minus's
    // position. "--5" wraps that folded literal in a Unary minus because its text already starts
    // with '-'. "-2^2" becomes a Unary minus over 2^2.
    Expr* parseNegation() {
        if (isSymbol(u'-') || isSymbol(u'+')) {
            int pos = position();
            Nesting nesting(*this, pos);
            bool minus = isSymbol(u'-');
            ++at_;
            Expr* operand = parseNegation();
            if (!minus)
                return operand;
            if (operand->kind == ExprKind::Number && !operand->text.startsWith(u'-')) {
                operand->text = tree_.keep(u'-' + operand->text.toString());
                operand->position = pos;
                return operand;
            }
            Expr* e = tree_.newExpr(ExprKind::Unary, pos);
            e->op = u"-";
            e->args = {operand};
            return e;
        }
        return parsePower();
    }

    // Left-associative, so "2^3^2" gives (2^3)^2. The exponent is a primary, so a signed exponent
    // needs parentheses, as in 2^(-1).
    Expr* parsePower() {
        Expr* left = parsePrimary();
        while (isSymbol(u'^')) {
            int pos = position();
            ++at_;
            left = binary(u"^", left, parsePrimary(), pos);
        }
        return left;
    }

    Expr* parsePrimary() {
        const Token& t = current();
        int pos = position();
        switch (t.kind) {
        case TokenKind::Number: {
            Expr* e = tree_.newExpr(ExprKind::Number, pos);
            e->text = view(t);
            ++at_;
            return e;
        }
        case TokenKind::String: {
            Expr* e = tree_.newExpr(ExprKind::String, pos);
            e->text = stringValue(t);
            ++at_;
            return e;
        }
        case TokenKind::Date: {
            // The #...# delimiters are stripped, and parseDateText returns the stored form, which
            // the tree keeps; a date it rejects is reported at the literal.
            std::optional<QString> stored = parseDateText(view(t).mid(1, t.length - 2));
            if (!stored)
                raiseSyntaxError(QStringLiteral("неверная дата %1").arg(describe(t)), pos);
            Expr* e = tree_.newExpr(ExprKind::Date, pos);
            e->text = tree_.keep(*stored);
            ++at_;
            return e;
        }
        case TokenKind::Parameter:
            return parameter(t, pos);
        case TokenKind::Identity:
            ++at_;
            return tree_.newExpr(ExprKind::Identity, pos);
        // The only symbol that can start an operand is '('; any other symbol, or End, ends in
        // unexpected().
        case TokenKind::Symbol:
            if (acceptSymbol(u'('))
                return parenthesised(pos);
            break;
        case TokenKind::Word:
            return wordExpr(pos);
        case TokenKind::Bracketed:
            return nameExpr(pos);
        case TokenKind::End:
            break;
        }
        unexpected();
    }

    // Each '?' gets a new index and an empty name. A named parameter, stored without its ':',
    // reuses the index of an earlier one with the same name in any letter case. "?, :a, ?, :A"
    // gives indices 0, 1, 2, 1 and the names "", "a", "".
    Expr* parameter(const Token& t, int pos) {
        Expr* e = tree_.newExpr(ExprKind::Parameter, pos);
        ++at_;
        if (t.length == 1) {
            e->parameterIndex = tree_.parameterCount++;
            tree_.parameterNames.emplace_back();
            return e;
        }
        QString name = sql_.mid(t.start + 1, t.length - 1);
        for (int i = 0; i < tree_.parameterCount; ++i) {
            if (tree_.parameterNames[i].compare(name, Qt::CaseInsensitive) == 0) {
                e->parameterIndex = i;
                return e;
            }
        }
        e->parameterIndex = tree_.parameterCount++;
        tree_.parameterNames.push_back(name);
        return e;
    }

    // The '(' has already been consumed. A following SELECT makes a scalar subquery; otherwise the
    // parentheses only group and leave no node.
    Expr* parenthesised(int pos) {
        Nesting nesting(*this, pos);
        if (isWord(u"SELECT")) {
            Expr* e = tree_.newExpr(ExprKind::Subquery, pos);
            e->query = parseQuery();
            expectSymbol(u')');
            return e;
        }
        Expr* inner = parseExpr();
        expectSymbol(u')');
        return inner;
    }

    Expr* wordExpr(int pos) {
        const Token& t = current();
        if (isWord(u"NULL")) {
            ++at_;
            return tree_.newExpr(ExprKind::Null, pos);
        }
        if (isWord(u"TRUE") || isWord(u"FALSE")) {
            Expr* e = tree_.newExpr(ExprKind::Boolean, pos);
            // TRUE is stored as the text -1 and FALSE as 0.
            e->text = isWord(u"TRUE") ? QStringView(u"-1") : QStringView(u"0");
            ++at_;
            return e;
        }
        if (isWord(u"EXISTS")) {
            ++at_;
            expectSymbol(u'(');
            Expr* e = tree_.newExpr(ExprKind::Exists, pos);
            e->query = parseQuery();
            expectSymbol(u')');
            return e;
        }
        // A word directly followed by '(' is a function call.
        bool call = ahead().kind == TokenKind::Symbol && view(ahead()) == u"(";
        // LEFT and RIGHT are reserved because they start joins, but before '(' they are the string
        // functions, so they are let through before the reserved check.
        if (call && (isWord(u"LEFT") || isWord(u"RIGHT")))
            return functionCall(pos);
        if (isReserved(t))
            unexpected();
        if (call)
            return functionCall(pos);
        return nameExpr(pos);
    }

    // The name token and its '(' are skipped together. "()" gives a call with no arguments, and
    // "(*)" sets star, as in COUNT(*). DISTINCT inside a call is refused.
    Expr* functionCall(int pos) {
        Nesting nesting(*this, pos);
        Expr* e = tree_.newExpr(ExprKind::Function, pos);
        e->text = upperName(view(tokens_[at_]));
        at_ += 2;
        if (acceptSymbol(u')'))
            return e;
        if (isSymbol(u'*') && ahead().kind == TokenKind::Symbol && view(ahead()) == u")") {
            e->star = true;
            at_ += 2;
            return e;
        }
        if (isWord(u"DISTINCT"))
            unsupported(QStringLiteral("DISTINCT внутри функции %1").arg(e->text), position());
        do
            e->args.push_back(parseExpr());
        while (acceptSymbol(u','));
        expectSymbol(u')');
        return e;
    }

    // Takes one level of qualification: "a.b" gives qualifier a and name b. "a.b.c" stops after b
    // and leaves the second '.' to the caller, and a reserved word after the dot is not taken.
    Expr* nameExpr(int pos) {
        Expr* e = tree_.newExpr(ExprKind::Name, pos);
        e->text = nameText(tokens_[at_++]);
        if (isSymbol(u'.') && isName(ahead())) {
            ++at_;
            e->qualifier = e->text;
            e->text = nameText(tokens_[at_++]);
        }
        return e;
    }

    // ---- data changes -------------------------------------------------
    void parseInsert(Statement& st) {
        // INTO is required. columnPositions runs parallel to columns for error reporting. VALUES
        // takes a single row; otherwise the source is a query, possibly parenthesised.
        st.kind = StatementKind::Insert;
        expectWord(u"INTO");
        st.table = expectName().toString();
        if (acceptSymbol(u'(')) {
            do {
                st.columnPositions.push_back(position());
                st.columns.push_back(expectName().toString());
            } while (acceptSymbol(u','));
            expectSymbol(u')');
        }
        if (acceptWord(u"VALUES")) {
            expectSymbol(u'(');
            do
                st.values.push_back(parseExpr());
            while (acceptSymbol(u','));
            expectSymbol(u')');
        } else if (isWord(u"SELECT") || isSymbol(u'(')) {
            st.query = parseQuery();
        } else {
            unexpected();
        }
    }

    // The target is read as a join chain, so "UPDATE a INNER JOIN b ON ... SET" is accepted.
    // Targets are primaries that must be names, qualified or not, and targets and values stay
    // parallel, one pair per assignment.
    void parseUpdate(Statement& st) {
        st.kind = StatementKind::Update;
        st.from = {parseJoin()};
        expectWord(u"SET");
        do {
            int pos = position();
            Expr* target = parsePrimary();
            if (target->kind != ExprKind::Name)
                raiseSyntaxError(QStringLiteral("ожидалось имя поля"), pos);
            expectSymbol(u'=');
            st.targets.push_back(target);
            st.values.push_back(parseExpr());
        } while (acceptSymbol(u','));
        if (acceptWord(u"WHERE"))
            st.where = parseExpr();
    }

    // Accepts "DELETE FROM t", "DELETE * FROM t", "DELETE t.* FROM ..." and "DELETE t FROM ..."; a
    // name before FROM sets the target table. table stays empty when no name is given before FROM
    // and none is taken from a second FROM.
    void parseDelete(Statement& st) {
        st.kind = StatementKind::Delete;
        if (!acceptSymbol(u'*') && !isWord(u"FROM")) {
            st.table = expectName().toString();
            if (acceptSymbol(u'.'))
                expectSymbol(u'*');
        }
        expectWord(u"FROM");
        st.from = parseSources();
        if (acceptWord(u"FROM")) {
            // The server form "DELETE FROM t FROM t JOIN ...": the first FROM names the target.
            if (st.from.size() != 1 || st.from[0]->kind != TableRef::Kind::Table)
                unexpected();
            st.table = st.from[0]->name.toString();
            st.from = parseSources();
        }
        if (acceptWord(u"WHERE"))
            st.where = parseExpr();
    }

    // ---- definitions --------------------------------------------------
    void parseCreate(Statement& st) {
        // UNIQUE only leads to CREATE UNIQUE INDEX, so "CREATE UNIQUE TABLE" fails at
        // expectWord(INDEX). Table items are column definitions or CONSTRAINT clauses in any
        // order.
        bool unique = acceptWord(u"UNIQUE");
        if (!unique && acceptWord(u"TABLE")) {
            st.kind = StatementKind::CreateTable;
            st.table = expectName().toString();
            expectSymbol(u'(');
            do {
                if (isWord(u"CONSTRAINT"))
                    parseTableConstraint(st);
                else
                    st.columnDefinitions.push_back(parseColumnDefinition(st));
            } while (acceptSymbol(u','));
            expectSymbol(u')');
            return;
        }
        expectWord(u"INDEX");
        st.kind = StatementKind::CreateIndex;
        IndexDefinition index;
        index.unique = unique;
        index.name = expectName().toString();
        expectWord(u"ON");
        index.table = st.table = expectName().toString();
        parseIndexColumns(index);
        // Options follow each other without commas. PRIMARY makes the index primary and unique;
        // DISALLOW NULL and IGNORE NULL are accepted and not recorded.
        if (acceptWord(u"WITH")) {
            do {
                if (acceptWord(u"PRIMARY"))
                    index.primaryKey = index.unique = true;
                else if (acceptWord(u"DISALLOW") || acceptWord(u"IGNORE"))
                    expectWord(u"NULL");
                else
                    unexpected();
            } while (isWord(u"PRIMARY") || isWord(u"DISALLOW") || isWord(u"IGNORE"));
        }
        st.indexes.push_back(index);
    }

    // columns and descending stay parallel, one flag per column, with ASC accepted and meaning
    // false.
    void parseIndexColumns(IndexDefinition& index) {
        expectSymbol(u'(');
        do {
            index.columns.push_back(expectName().toString());
            bool descending = acceptWord(u"DESC");
            if (!descending)
                acceptWord(u"ASC");
            index.descending.push_back(descending);
        } while (acceptSymbol(u','));
        expectSymbol(u')');
    }

    // PRIMARY KEY and UNIQUE constraints become indexes named by the constraint. A FOREIGN KEY is
    // read and dropped without adding any index.
    void parseTableConstraint(Statement& st) {
        expectWord(u"CONSTRAINT");
        IndexDefinition index;
        index.name = expectName().toString();
        index.table = st.table;
        if (acceptWord(u"PRIMARY")) {
            expectWord(u"KEY");
            index.primaryKey = index.unique = true;
        } else if (acceptWord(u"UNIQUE")) {
            index.unique = true;
        } else if (acceptWord(u"FOREIGN")) {
            // Relations are not enforced: the clean-up deletes parents before
            // their children.
            expectWord(u"KEY");
            parseIndexColumns(index);
            skipReferences();
            return;
        } else {
            unexpected();
        }
        parseIndexColumns(index);
        st.indexes.push_back(index);
    }

    // Consumes REFERENCES table [(columns)] and records nothing.
    void skipReferences() {
        expectWord(u"REFERENCES");
        expectName();
        if (acceptSymbol(u'(')) {
            do
                expectName();
            while (acceptSymbol(u','));
            expectSymbol(u')');
        }
    }

    // One row of the column type table: the keyword, its type and its default size.
    struct TypeName {
        QStringView name;
        JetType type;
        int size;
    };

    // Options may come in any order and repeat; the last NULL or NOT NULL wins. An inline
    // CONSTRAINT name is skipped, and WITH COMPRESSION or COMP is accepted and ignored. A PRIMARY
    // KEY column adds an index named PrimaryKey on st.table.
    ColumnDefinition parseColumnDefinition(Statement& st) {
        ColumnDefinition def;
        def.position = position();
        def.info.name = expectName().toString();
        parseColumnType(def);
        for (;;) {
            if (acceptWord(u"NOT")) {
                expectWord(u"NULL");
                def.info.nullable = false;
            } else if (acceptWord(u"NULL")) {
                def.info.nullable = true;
            } else if (acceptWord(u"DEFAULT")) {
                parseDefault(def);
            } else if (acceptWord(u"PRIMARY")) {
                expectWord(u"KEY");
                def.info.primaryKey = true;
            } else if (acceptWord(u"UNIQUE")) {
                def.unique = true;
            } else if (acceptWord(u"CONSTRAINT")) {
                expectName();
            } else if (isWord(u"REFERENCES")) {
                skipReferences();
            } else if (acceptWord(u"WITH")) {
                if (!acceptWord(u"COMPRESSION") && !acceptWord(u"COMP"))
                    unexpected();
            } else {
                break;
            }
        }
        if (def.info.primaryKey) {
            IndexDefinition index;
            index.name = QStringLiteral("PrimaryKey");
            index.table = st.table;
            index.columns = {def.info.name};
            index.descending = {false};
            index.primaryKey = index.unique = true;
            st.indexes.push_back(index);
        }
        return def;
    }

    // The default is a single operand with optional signs, such as -1, 'x' or Now(), since
    // parseNegation stops before any binary operator. The source text from the first to the last
    // consumed token is kept verbatim, spaces included: "DEFAULT -  5" records "-  5".
    void parseDefault(ColumnDefinition& def) {
        qsizetype start = current().start;
        def.defaultValue = parseNegation();
        const Token& last = tokens_[at_ - 1];
        def.info.defaultValue = sql_.mid(start, last.start + last.length - start);
    }

    // The first matching keyword wins. Text defaults to size 255, while Memo and LongBinary use 0.
    // Counter types also set autoIncrement, and an unknown type name is reported as unsupported.
    void parseColumnType(ColumnDefinition& def) {
        static const TypeName types[] = {
            {u"COUNTER", JetType::Counter, 4},
            {u"AUTOINCREMENT", JetType::Counter, 4},
            {u"IDENTITY", JetType::Counter, 4},
            {u"LONG", JetType::Long, 4},
            {u"INTEGER", JetType::Long, 4},
            {u"INT", JetType::Long, 4},
            {u"INTEGER4", JetType::Long, 4},
            {u"SHORT", JetType::Integer, 2},
            {u"SMALLINT", JetType::Integer, 2},
            {u"INTEGER2", JetType::Integer, 2},
            {u"BYTE", JetType::Byte, 1},
            {u"TINYINT", JetType::Byte, 1},
            {u"INTEGER1", JetType::Byte, 1},
            {u"SINGLE", JetType::Single, 4},
            {u"REAL", JetType::Single, 4},
            {u"FLOAT4", JetType::Single, 4},
            {u"IEEESINGLE", JetType::Single, 4},
            {u"DOUBLE", JetType::Double, 8},
            {u"FLOAT", JetType::Double, 8},
            {u"FLOAT8", JetType::Double, 8},
            {u"IEEEDOUBLE", JetType::Double, 8},
            {u"NUMBER", JetType::Double, 8},
            {u"NUMERIC", JetType::Double, 8},
            {u"DECIMAL", JetType::Double, 8},
            {u"CURRENCY", JetType::Currency, 8},
            {u"MONEY", JetType::Currency, 8},
            {u"DATETIME", JetType::DateTime, 8},
            {u"DATE", JetType::DateTime, 8},
            {u"TIME", JetType::DateTime, 8},
            {u"TIMESTAMP", JetType::DateTime, 8},
            {u"BIT", JetType::Boolean, 1},
            {u"YESNO", JetType::Boolean, 1},
            {u"LOGICAL", JetType::Boolean, 1},
            {u"LOGICAL1", JetType::Boolean, 1},
            {u"BOOLEAN", JetType::Boolean, 1},
            {u"TEXT", JetType::Text, 255},
            {u"VARCHAR", JetType::Text, 255},
            {u"CHAR", JetType::Text, 255},
            {u"CHARACTER", JetType::Text, 255},
            {u"STRING", JetType::Text, 255},
            {u"ALPHANUMERIC", JetType::Text, 255},
            {u"NVARCHAR", JetType::Text, 255},
            {u"MEMO", JetType::Memo, 0},
            {u"LONGTEXT", JetType::Memo, 0},
            {u"LONGCHAR", JetType::Memo, 0},
            {u"NOTE", JetType::Memo, 0},
            {u"NTEXT", JetType::Memo, 0},
            {u"LONGBINARY", JetType::LongBinary, 0},
            {u"OLEOBJECT", JetType::LongBinary, 0},
            {u"GENERAL", JetType::LongBinary, 0},
            {u"IMAGE", JetType::LongBinary, 0},
            {u"BINARY", JetType::LongBinary, 0},
            {u"VARBINARY", JetType::LongBinary, 0},
        };
        int pos = position();
        for (const TypeName& candidate : types) {
            if (isWord(candidate.name)) {
                ++at_;
                def.info.type = candidate.type;
                def.info.size = candidate.size;
                def.info.autoIncrement = candidate.type == JetType::Counter;
                parseTypeArguments(def);
                return;
            }
        }
        unsupported(QStringLiteral("тип данных %1").arg(describe(current())), pos);
    }

    // Reads "(n)" or "(n, m)"; m is consumed and dropped. The size is applied only to Text and
    // must lie in 1..255, so TEXT(50) has size 50 while DECIMAL(10,2) stays a Double of size 8.
    void parseTypeArguments(ColumnDefinition& def) {
        if (!acceptSymbol(u'('))
            return;
        if (current().kind != TokenKind::Number)
            unexpected();
        int size = view(tokens_[at_++]).toInt();
        if (acceptSymbol(u',')) {
            if (current().kind != TokenKind::Number)
                unexpected();
            ++at_;
        }
        expectSymbol(u')');
        if (def.info.type == JetType::Text) {
            if (size < 1 || size > 255)
                raiseSyntaxError(QStringLiteral("недопустимый размер текстового поля"), position());
            def.info.size = size;
        }
    }

    // DROP TABLE records only the table. DROP INDEX records an index holding just its name and
    // table.
    void parseDrop(Statement& st) {
        if (acceptWord(u"TABLE")) {
            st.kind = StatementKind::DropTable;
            st.table = expectName().toString();
            return;
        }
        expectWord(u"INDEX");
        st.kind = StatementKind::DropIndex;
        IndexDefinition index;
        index.name = expectName().toString();
        expectWord(u"ON");
        index.table = st.table = expectName().toString();
        st.indexes.push_back(index);
    }

    // ALTER DATABASE PASSWORD takes the new password first, then the old one.
    void parseAlter(Statement& st) {
        if (acceptWord(u"DATABASE")) {
            expectWord(u"PASSWORD");
            st.kind = StatementKind::AlterPassword;
            st.newPassword = passwordWord();
            st.oldPassword = passwordWord();
            return;
        }
        expectWord(u"TABLE");
        st.table = expectName().toString();
        if (acceptWord(u"ADD")) {
            if (isWord(u"CONSTRAINT") || isWord(u"PRIMARY"))
                unsupported(QStringLiteral("ALTER TABLE ... ADD CONSTRAINT"), position());
            st.kind = StatementKind::AddColumns;
            acceptWord(u"COLUMN");
            do
                st.columnDefinitions.push_back(parseColumnDefinition(st));
            while (acceptSymbol(u','));
            // A column-level PRIMARY KEY is only visible afterwards, as the index
            // parseColumnDefinition pushed; it is refused at the first column's position.
            if (!st.indexes.empty())
                unsupported(QStringLiteral("PRIMARY KEY в ALTER TABLE"),
                            st.columnDefinitions[0].position);
            return;
        }
        if (acceptWord(u"DROP")) {
            if (isWord(u"CONSTRAINT"))
                unsupported(QStringLiteral("ALTER TABLE ... DROP CONSTRAINT"), position());
            st.kind = StatementKind::DropColumns;
            acceptWord(u"COLUMN");
            do {
                st.columnPositions.push_back(position());
                st.columns.push_back(expectName().toString());
            } while (acceptSymbol(u','));
            return;
        }
        unsupported(QStringLiteral("ALTER TABLE ... %1").arg(describe(current())), position());
    }

    // A password of ALTER DATABASE: a word, a [bracketed] text, a 'quoted'
    // text (any character, quotes doubled), or null.
    QString passwordWord() {
        // NULL gives a null QString and a string gives its unquoted text. Any Word, including a
        // reserved one, or a Bracketed or Number token gives its text, with brackets stripped.
        const Token& t = current();
        if (isWord(u"NULL")) {
            ++at_;
            return QString();
        }
        if (t.kind == TokenKind::String) {
            ++at_;
            return stringValue(t).toString();
        }
        if (t.kind == TokenKind::Word || t.kind == TokenKind::Bracketed ||
            t.kind == TokenKind::Number) {
            ++at_;
            return nameText(t).toString();
        }
        raiseSyntaxError(QStringLiteral("ожидался пароль, найдено %1").arg(describe(t)),
                         position());
    }
};

} // namespace

// The source is copied into the tree before the Parser is built, because every view and text_
// point into tree->source. If parsing throws, the unique_ptr frees the partial tree.
std::unique_ptr<SyntaxTree> parseStatement(const QString& sql) {
    auto tree = std::make_unique<SyntaxTree>();
    tree->source = sql;
    Parser(*tree).parse();
    return tree;
}

} // namespace jet
