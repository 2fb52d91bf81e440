/*
 * Turns a filter text into a tree that tests rows of a TRowStore. Tokenize splits the text into
 * names, quoted text, numbers, #-delimited dates and operators, each tagged with its position for
 * error messages. Parser builds the tree by recursive descent: OR binds loosest, then AND, then
 * NOT and parentheses, with comparisons as the leaves. Bind must run after Parse and before
 * Matches, because it resolves each leaf's field, converts its literal with the field's Convert
 * and compiles LIKE patterns. Matches then walks the tree, reading each leaf's column from the
 * store and ordering it against the literal with CompareValues.
 */
#include "platform/db/filter_expression.h"

#include "platform/db/db_types.h"
#include "platform/db/field.h"
#include "platform/db/value_compare.h"

#include <QDateTime>
#include <QRegularExpression>

#include <vector>

enum class TFilterOp {
    Or,
    And,
    Not,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    Like
};

// Or and And nodes hold two children and Not holds one, all with an empty fieldName. Comparison
// leaves have no children and carry a field name. field stays null until Bind runs, and pattern is
// used only by Like leaves.
struct TFilterExpression::Node {
    TFilterOp op = TFilterOp::Equal;
    std::vector<std::unique_ptr<Node>> children;
    // Comparisons:
    QString fieldName;
    QVariant literal;
    TField* field = nullptr;
    QRegularExpression pattern;
};

namespace {

using Node = TFilterExpression::Node;

enum class TokenKind { Name, Text, Number, Date, Operator, Open, Close, End };

struct Token {
    TokenKind kind = TokenKind::End;
    QString text;
    int position = 0; // 1-based
};

// Besides letters, digits and '_', the characters '*', '@', '.' and '$' continue a name, so a.b is
// one Name token. Names that contain spaces need brackets.
bool IsNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'*' || c == u'@' || c == u'.' || c == u'$';
}

// Every parse error is an EDatabaseError that carries the 1-based position of the offending token.
[[noreturn]] void Fail(int position, const QString& what) {
    throw EDatabaseError(
        QStringLiteral("Ошибка в фильтре в позиции %1: %2").arg(position).arg(what));
}

std::vector<Token> Tokenize(const QString& text) {
    std::vector<Token> tokens;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        const int position = static_cast<int>(i) + 1;
        if (c.isSpace()) {
            ++i;
        } else if (c == u'(' || c == u')') {
            tokens.push_back({c == u'(' ? TokenKind::Open : TokenKind::Close, c, position});
            ++i;
        } else if (c == u'\'' || c == u'"' || c == u'#') {
            // Single and double quotes delimit text, and inside it a doubled quote stands for one,
            // so 'It''s' gives It's. # delimits a date and has no doubling. Reaching the end
            // without the closing mark fails at the opening position.
            QString value;
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    Fail(position, QStringLiteral("не закрыта кавычка"));
                }
                if (text[i] == c) {
                    if (c != u'#' && i + 1 < text.size() && text[i + 1] == c) {
                        value += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            tokens.push_back({c == u'#' ? TokenKind::Date : TokenKind::Text, value, position});
        } else if (c == u'[') {
            // Brackets hold a field name made of any characters except ']', which cannot be
            // escaped. The name is taken untrimmed.
            const qsizetype close = text.indexOf(u']', i);
            if (close < 0) {
                Fail(position, QStringLiteral("не закрыта скобка ']'"));
            }
            tokens.push_back({TokenKind::Name, text.mid(i + 1, close - i - 1), position});
            i = close + 1;
        } else if (c == u'<' || c == u'>' || c == u'=' || c == u'!') {
            // A following '=' joins any of these characters, and '<' also joins '>', so '<=',
            // '>=', '!=' and '<>' are single tokens. A lone '!' is rejected here.
            QString op = c;
            if (i + 1 < text.size() &&
                (text[i + 1] == u'=' || (c == u'<' && text[i + 1] == u'>'))) {
                op += text[i + 1];
            }
            if (op == u"!") {
                Fail(position, QStringLiteral("неизвестный оператор '!'"));
            }
            tokens.push_back({TokenKind::Operator, op, position});
            i += op.size();
        } else if (c.isDigit() || ((c == u'-' || c == u'+') && i + 1 < text.size() &&
                                   (text[i + 1].isDigit() || text[i + 1] == u'.'))) {
            // A sign starts a number only when a digit or '.' follows it. Digits and dots are
            // taken without checking their arrangement, so '1.2.3' becomes one Number token that
            // ParseValue then rejects.
            qsizetype end = i + 1;
            while (end < text.size() && (text[end].isDigit() || text[end] == u'.')) {
                ++end;
            }
            tokens.push_back({TokenKind::Number, text.mid(i, end - i), position});
            i = end;
        } else if (IsNameChar(c)) {
            qsizetype end = i + 1;
            while (end < text.size() && IsNameChar(text[end])) {
                ++end;
            }
            tokens.push_back({TokenKind::Name, text.mid(i, end - i), position});
            i = end;
        } else {
            Fail(position, QStringLiteral("недопустимый символ '%1'").arg(c));
        }
    }
    // The End token sits one past the last character, so an error at the end of the text points
    // just after it. Because the list always ends with this token, Peek always finds one.
    tokens.push_back({TokenKind::End, QString(), static_cast<int>(text.size()) + 1});
    return tokens;
}

class Parser {
public:
    explicit Parser(const QString& text) : tokens_(Tokenize(text)) {}

    // Anything left over after the top-level expression, such as an unmatched ')', is reported as
    // extra text.
    std::unique_ptr<Node> ParseAll() {
        auto root = ParseOr();
        if (Peek().kind != TokenKind::End) {
            Fail(Peek().position, QStringLiteral("лишний текст '%1'").arg(Peek().text));
        }
        return root;
    }

private:
    const Token& Peek() const { return tokens_[index_]; }
    const Token& Take() { return tokens_[index_++]; }
    // Keywords are Name tokens compared without case, so 'AND', 'and' and 'And' are the same
    // operator.
    bool TakeWord(const char* word) {
        if (Peek().kind == TokenKind::Name &&
            Peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) {
            ++index_;
            return true;
        }
        return false;
    }

    std::unique_ptr<Node> Combine(TFilterOp op, std::unique_ptr<Node> left,
                                  std::unique_ptr<Node> right) {
        auto node = std::make_unique<Node>();
        node->op = op;
        node->children.push_back(std::move(left));
        node->children.push_back(std::move(right));
        return node;
    }

    // Left-associative: 'a=1 or b=2 or c=3' becomes Or(Or(a=1, b=2), c=3). AND binds tighter, so
    // in 'a=1 or b=2 and c=3' the and is grouped first.
    std::unique_ptr<Node> ParseOr() {
        auto left = ParseAnd();
        while (TakeWord("or")) {
            left = Combine(TFilterOp::Or, std::move(left), ParseAnd());
        }
        return left;
    }

    std::unique_ptr<Node> ParseAnd() {
        auto left = ParseNot();
        while (TakeWord("and")) {
            left = Combine(TFilterOp::And, std::move(left), ParseNot());
        }
        return left;
    }

    // NOT covers only the next NOT, parenthesised group or comparison, so 'not a=1 and b=2' is
    // And(Not(a=1), b=2). A parenthesised group starts again at the loosest level.
    std::unique_ptr<Node> ParseNot() {
        if (TakeWord("not")) {
            auto node = std::make_unique<Node>();
            node->op = TFilterOp::Not;
            node->children.push_back(ParseNot());
            return node;
        }
        if (Peek().kind == TokenKind::Open) {
            Take();
            auto inner = ParseOr();
            if (Peek().kind != TokenKind::Close) {
                Fail(Peek().position, QStringLiteral("ожидается ')'"));
            }
            Take();
            return inner;
        }
        return ParseComparison();
    }

    // A comparison is a field name, then an operator from the table or the word LIKE, then a
    // value. '!=' and '<>' both mean NotEqual.
    std::unique_ptr<Node> ParseComparison() {
        const Token& name = Take();
        if (name.kind != TokenKind::Name) {
            Fail(name.position, QStringLiteral("ожидается имя поля"));
        }
        auto node = std::make_unique<Node>();
        node->fieldName = name.text;
        const Token& op = Take();
        static const struct {
            const char* text;
            TFilterOp op;
        } operators[] = {{"=", TFilterOp::Equal},        {"<>", TFilterOp::NotEqual},
                         {"!=", TFilterOp::NotEqual},    {"<", TFilterOp::Less},
                         {">", TFilterOp::Greater},      {"<=", TFilterOp::LessEqual},
                         {">=", TFilterOp::GreaterEqual}};
        bool known = false;
        if (op.kind == TokenKind::Operator) {
            for (const auto& candidate : operators) {
                if (op.text == QLatin1String(candidate.text)) {
                    node->op = candidate.op;
                    known = true;
                }
            }
        } else if (op.kind == TokenKind::Name &&
                   op.text.compare(u"like", Qt::CaseInsensitive) == 0) {
            node->op = TFilterOp::Like;
            known = true;
        }
        if (!known) {
            Fail(op.position,
                 QStringLiteral("ожидается оператор сравнения после '%1'").arg(name.text));
        }
        node->literal = ParseValue(node->op == TFilterOp::Like);
        return node;
    }

    // Outside LIKE, a number is kept as qint64 when it is whole ('10') and as double otherwise
    // ('2.5'), and NULL, TRUE and FALSE are keywords. LIKE takes only quoted text, so a number,
    // date or keyword after it fails.
    QVariant ParseValue(bool like) {
        const Token& value = Take();
        switch (value.kind) {
        case TokenKind::Text:
            return value.text;
        case TokenKind::Number:
            if (!like) {
                bool ok = false;
                const qint64 whole = value.text.toLongLong(&ok);
                if (ok) {
                    return whole;
                }
                const double number = value.text.toDouble(&ok);
                if (ok) {
                    return number;
                }
            }
            break;
        case TokenKind::Date:
            if (!like) {
                return ParseDate(value);
            }
            break;
        case TokenKind::Name:
            // A null literal turns the leaf into a null test in Evaluate.
            if (value.text.compare(u"null", Qt::CaseInsensitive) == 0 && !like) {
                return QVariant();
            }
            if (value.text.compare(u"true", Qt::CaseInsensitive) == 0 && !like) {
                return true;
            }
            if (value.text.compare(u"false", Qt::CaseInsensitive) == 0 && !like) {
                return false;
            }
            break;
        default:
            break;
        }
        Fail(value.position, like ? QStringLiteral("ожидается текст шаблона в кавычках")
                                  : QStringLiteral("ожидается значение"));
    }

    // The formats are tried in order and the first valid parse wins. Year-month-day,
    // month/day/year and day.month.year forms are accepted, each with or without a time.
    static QVariant ParseDate(const Token& token) {
        for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "M/d/yyyy H:mm:ss",
                                   "M/d/yyyy", "dd.MM.yyyy H:mm:ss", "dd.MM.yyyy"}) {
            const QDateTime value = QDateTime::fromString(token.text, QLatin1String(format));
            if (value.isValid()) {
                return value;
            }
        }
        Fail(token.position, QStringLiteral("неверная дата '%1'").arg(token.text));
    }

    std::vector<Token> tokens_;
    std::size_t index_ = 0;
};

// '*' and '%' become '.*' and every other character is escaped, so '_' and '?' match only
// themselves. The anchored, case-insensitive pattern must match the whole value: 'ab*' matches
// 'ABC' but not 'xabc'.
QRegularExpression LikePattern(const QString& text) {
    QString expression;
    for (const QChar c : text) {
        if (c == u'*' || c == u'%') {
            expression += QStringLiteral(".*");
        } else {
            expression += QRegularExpression::escape(QString(c));
        }
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

// Children are bound first; logical nodes have no field name and stop there. A comparison literal
// is converted with the field's Convert, so '5' against an integer field becomes 5 and 'abc'
// raises with the field's name. NULL literals stay as they are.
void BindNode(Node& node, const std::function<TField*(const QString&)>& findField) {
    for (auto& child : node.children) {
        BindNode(*child, findField);
    }
    if (node.fieldName.isEmpty()) {
        return;
    }
    node.field = findField(node.fieldName);
    if (!node.field) {
        throw EDatabaseError(QStringLiteral("Поле '%1' не найдено").arg(node.fieldName));
    }
    if (node.op == TFilterOp::Like) {
        node.pattern = LikePattern(node.literal.toString());
    } else if (!node.literal.isNull()) {
        node.literal = node.field->Convert(node.literal);
    }
}

// And and Or short-circuit. A null literal turns '=' into an is-null test and '<>' into an
// is-not-null test, and makes every other operator false. A null cell fails every other
// comparison, so 'x <> 5' excludes rows where x is NULL.
bool Evaluate(const Node& node, const TRowStore& store, quint32 row) {
    switch (node.op) {
    case TFilterOp::Or:
        return Evaluate(*node.children[0], store, row) || Evaluate(*node.children[1], store, row);
    case TFilterOp::And:
        return Evaluate(*node.children[0], store, row) && Evaluate(*node.children[1], store, row);
    case TFilterOp::Not:
        return !Evaluate(*node.children[0], store, row);
    default:
        break;
    }
    const int column = node.field->StoreColumn();
    const bool isNull = store.IsNull(column, row);
    if (node.literal.isNull() && node.op != TFilterOp::Like) {
        return node.op == TFilterOp::Equal ? isNull : node.op == TFilterOp::NotEqual && !isNull;
    }
    if (isNull) {
        return false;
    }
    const QVariant value = node.field->ReadCell(store, column, row);
    if (node.op == TFilterOp::Like) {
        return node.pattern.match(value.toString()).hasMatch();
    }
    // The sign of order places the cell value against the literal, and the remaining operators
    // test that sign.
    const int order = CompareValues(value, node.literal);
    switch (node.op) {
    case TFilterOp::Equal:
        return order == 0;
    case TFilterOp::NotEqual:
        return order != 0;
    case TFilterOp::Less:
        return order < 0;
    case TFilterOp::Greater:
        return order > 0;
    case TFilterOp::LessEqual:
        return order <= 0;
    case TFilterOp::GreaterEqual:
        return order >= 0;
    default:
        return false;
    }
}

} // namespace

TFilterExpression::TFilterExpression(std::unique_ptr<Node> root) : root_(std::move(root)) {}

TFilterExpression::~TFilterExpression() = default;

// Parse errors raise EDatabaseError before any expression is built. The result still needs Bind
// before Matches.
std::unique_ptr<TFilterExpression> TFilterExpression::Parse(const QString& text) {
    return std::unique_ptr<TFilterExpression>(new TFilterExpression(Parser(text).ParseAll()));
}

void TFilterExpression::Bind(const std::function<TField*(const QString&)>& findField) {
    BindNode(*root_, findField);
}

// Bind must already have run, because comparison leaves read the field pointer it sets.
bool TFilterExpression::Matches(const TRowStore& store, quint32 row) const {
    return Evaluate(*root_, store, row);
}
