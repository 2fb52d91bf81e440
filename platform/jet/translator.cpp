/*
 * Translates one parsed Jet SQL statement into SQLite SQL text plus the metadata a caller needs,
 * all collected in a StatementPlan. translateStatement parses the text and runs a fresh
 * Translator, whose run dispatches on the statement kind. Queries are handled in two passes over
 * the same tree. Analysis resolves FROM sources against the Schema, binds every name to a column
 * or a select alias, and gives each Expr a Jet type and size; it caches results per Select and per
 * Query in selects_ and queries_. Writing then reads those cached results and the Expr fields to
 * choose collations, storage conversions and jet_* runtime functions, appending to a SqlText
 * buffer. A query must therefore be analysed before it is written.
 */
#include "platform/jet/translator.h"

#include "platform/jet/date_text.h"
#include "platform/jet/parser.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <unordered_map>

namespace jet {
namespace {

// Throws an Error carrying both the message and the position. Being [[noreturn]] lets callers such
// as updateTarget carry on after the call as if the failing case cannot continue.
[[noreturn]] void raiseUnsupported(const QString& what, int position) {
    throw Error(
        QStringLiteral("Конструкция не поддерживается: %1 (позиция %2)").arg(what).arg(position),
        position);
}

// Used whenever a FROM source, a star qualifier or a DELETE target names no known table.
[[noreturn]] void raiseUnknownTable(QStringView name, int position) {
    throw Error(QStringLiteral("Ядру базы данных не удается найти входную таблицу или запрос «%1» "
                               "(позиция %2)")
                    .arg(name)
                    .arg(position),
                position);
}

[[noreturn]] void raiseUnknownField(QStringView name, int position) {
    throw Error(QStringLiteral("Неизвестное имя поля «%1» (позиция %2)").arg(name).arg(position),
                position);
}

// Builds "qualifier.name" (for example t.Price) and reports it through the single-name overload,
// so both forms produce the same message.
[[noreturn]] void raiseUnknownField(QStringView qualifier, QStringView name, int position) {
    QString qualified = qualifier.toString();
    qualified += u'.';
    qualified += name;
    raiseUnknownField(qualified, position);
}

// The SQLite text being written. Appending is the translator's most frequent
// step, so this is a plain growing UTF-16 buffer without QString's sharing
// checks.
class SqlText {
public:
    SqlText() = default;
    // Starts the buffer with a statement prefix such as "INSERT INTO ".
    explicit SqlText(QStringView start) { *this += start; }

    // Reserves room for the whole view first, then copies it in one pass. room may reallocate, so
    // the destination pointer is taken only after the reservation.
    SqlText& operator+=(QStringView text) {
        char16_t* at = room(size_t(text.size()));
        std::copy(text.utf16(), text.utf16() + text.size(), at);
        return *this;
    }
    // Literals: their length comes from their type.
    template <size_t N> SqlText& operator+=(const char16_t (&text)[N]) {
        // N counts the terminating zero: u"AND" has N = 4 and appends 3 characters.
        return *this += QStringView(text, N - 1);
    }
    SqlText& operator+=(QLatin1StringView text) {
        char16_t* at = room(size_t(text.size()));
        // Each Latin-1 byte is widened through uchar, so bytes above 127 become code points 128 to
        // 255 instead of sign-extended values.
        std::transform(text.begin(), text.end(), at, [](char c) { return char16_t(uchar(c)); });
        return *this;
    }
    SqlText& operator+=(QChar c) { return *this += c.unicode(); }
    SqlText& operator+=(char16_t c) {
        *room(1) = c;
        return *this;
    }
    // The view points into text_, so it is valid only until the next append that makes room grow
    // the buffer.
    QStringView view() const { return QStringView(text_.get(), qsizetype(size_)); }
    QByteArray toUtf8() const { return view().toUtf8(); }

private:
    // Room for a long select without growing; the space is left uninitialised.
    size_t capacity_ = 4096;
    // capacity_ is declared before text_, so it is already set when this initializer allocates
    // with it.
    std::unique_ptr<char16_t[]> text_{new char16_t[capacity_]};
    size_t size_ = 0;

    // Makes room for n more characters and returns where they go.
    char16_t* room(size_t n) {
        // Growth doubles the capacity, or jumps straight to the exact need if doubling is not
        // enough. With capacity 4096 and 4000 used, adding 200 grows to 8192; adding 10000 to an
        // empty buffer grows to 10000.
        if (size_ + n > capacity_) {
            capacity_ = std::max(capacity_ * 2, size_ + n);
            std::unique_ptr<char16_t[]> grown(new char16_t[capacity_]);
            std::copy(text_.get(), text_.get() + size_, grown.get());
            text_ = std::move(grown);
        }
        // size_ is advanced before the caller writes, so the caller must fill all n returned
        // positions.
        char16_t* at = text_.get() + size_;
        size_ += n;
        return at;
    }
};

// Writes text between quote characters, doubling the quote inside it.
void appendDelimited(SqlText& out, QStringView text, QChar quote) {
    out += quote;
    // When the text holds no quote, it is copied in one step. Otherwise each quote is doubled, so
    // O'Brien becomes 'O''Brien'.
    if (std::find(text.begin(), text.end(), quote) == text.end()) {
        out += text;
    } else {
        for (QChar c : text) {
            if (c == quote)
                out += quote;
            out += c;
        }
    }
    out += quote;
}

void appendQuoted(SqlText& out, QStringView name) {
    // Identifiers go in double quotes, so a name such as My"Col becomes "My""Col" and keywords or
    // spaces in names stay legal.
    appendDelimited(out, name, u'"');
}

void appendStringLiteral(SqlText& out, QStringView value) {
    appendDelimited(out, value, u'\'');
}

// Marks a text expression with the case-insensitive collation named by textCollation.
void appendCollation(SqlText& out) {
    out += u" COLLATE ";
    out += QLatin1StringView(textCollation);
}

// Known function names are upper-case ASCII; SQLite's are their lower case.
void appendLowerCase(SqlText& out, QStringView name) {
    // Lower-cases one character at a time, so TRIM is written as trim.
    for (QChar c : name)
        out += c.toLower();
}

// Operators and function names are compared with literals many times per
// statement: a literal's length comes from its type rather than a scan.
template <size_t N> bool is(QStringView text, const char16_t (&literal)[N]) {
    // The length is compared first, so most mismatches are rejected without looking at any
    // characters. The comparison is exact and case-sensitive.
    return text.size() == N - 1 && std::equal(text.begin(), text.end(), literal);
}

// ---- types ------------------------------------------------------------

int numericRank(JetType type) {
    switch (type) {
    case JetType::Boolean:
        return 0;
    case JetType::Byte:
        return 1;
    case JetType::Integer:
        return 2;
    case JetType::Long:
    case JetType::Counter:
        return 3;
    case JetType::Currency:
        return 4;
    case JetType::Single:
        return 5;
    case JetType::Double:
        return 6;
    default:
        return -1;
    }
}

JetType plainType(JetType type) {
    // A computed value never keeps the Counter type; only a column read directly does.
    return type == JetType::Counter ? JetType::Long : type;
}

// The type that holds values of both: UNION columns, IIF and SWITCH results.
JetType widest(JetType a, JetType b) {
    // Checks run in a fixed order: Null gives way to the other side, then Memo, Text and
    // LongBinary win over everything, then the higher numeric rank wins. For example, Integer with
    // Single has ranks 2 and 5 and gives Single, and Counter with Long both become Long and match.
    a = plainType(a);
    b = plainType(b);
    if (a == JetType::Null)
        return b;
    if (b == JetType::Null || a == b)
        return a;
    if (a == JetType::Memo || b == JetType::Memo)
        return JetType::Memo;
    if (a == JetType::Text || b == JetType::Text)
        return JetType::Text;
    if (a == JetType::LongBinary || b == JetType::LongBinary)
        return JetType::LongBinary;
    int ra = numericRank(a), rb = numericRank(b);
    if (ra >= 0 && rb >= 0)
        return ra > rb ? a : b;
    return JetType::Double; // a date with a number
}

// Result type of + - * between numbers, as Jet types arithmetic.
JetType arithmeticType(JetType a, JetType b) {
    // Single and Single stay Single, but Single with any other number gives Double. Currency with
    // a whole number gives Currency. Any two whole types, even Byte and Integer, give Long. A
    // non-numeric side, such as a date, falls through to Double.
    a = plainType(a);
    b = plainType(b);
    if (a == JetType::Null)
        return b == JetType::Null ? JetType::Null : b;
    if (b == JetType::Null)
        return a;
    if (a == JetType::Double || b == JetType::Double || a == JetType::Single ||
        b == JetType::Single)
        return (a == JetType::Single && b == JetType::Single) ? JetType::Single : JetType::Double;
    if (a == JetType::Currency || b == JetType::Currency)
        return JetType::Currency;
    if (numericRank(a) >= 0 && numericRank(b) >= 0)
        return JetType::Long;
    return JetType::Double;
}

// A number literal is a Long when it is whole and fits 32 bits. Up to nine
// plain digits always do, the usual case, read without converting.
JetType numberType(QStringView text) {
    // A leading minus is ignored for the digit test, so "-123456789" is still read as a Long
    // without converting.
    QStringView digits = text.startsWith(u'-') ? text.mid(1) : text;
    if (!digits.isEmpty() && digits.size() <= 9 &&
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return JetType::Long;
    // The fraction test runs before toLongLong, so "1.5" and "1e3" become Double without being
    // converted. "2147483648" has ten digits, is converted, exceeds the 32-bit range and becomes
    // Double.
    bool fraction = text.contains(u'.') || text.contains(u'e', Qt::CaseInsensitive);
    return fraction || std::abs(text.toLongLong()) > 2147483647LL ? JetType::Double : JetType::Long;
}

bool isIntegral(JetType type) {
    // Ranks 0 to 3 cover Boolean, Byte, Integer, Long and Counter.
    return numericRank(type) >= 0 && numericRank(type) <= 3;
}

// A predicate is a node that writePredicate writes as an SQLite truth test. writeExpr negates it
// in value context, so the 1/0 result becomes Jet's -1/0.
bool isPredicate(const Expr* e) {
    switch (e->kind) {
    case ExprKind::IsNull:
    case ExprKind::Between:
    case ExprKind::InList:
    case ExprKind::InQuery:
    case ExprKind::Exists:
        return true;
    case ExprKind::Binary:
    case ExprKind::Unary:
        // A binary or unary node counts only when its analysed type is Boolean, which typeBinary
        // and typeUnary give to comparisons, LIKE, and logical operators whose operands are
        // Boolean or Null.
        return e->type == JetType::Boolean && !is(e->op, u"-") && !is(e->op, u"+");
    default:
        return false;
    }
}

bool isComparison(QStringView op) {
    return is(op, u"=") || is(op, u"<>") || is(op, u"<") || is(op, u">") || is(op, u"<=") ||
           is(op, u">=");
}
bool isLogical(QStringView op) {
    return is(op, u"AND") || is(op, u"OR") || is(op, u"XOR") || is(op, u"EQV") || is(op, u"IMP");
}

// ---- scopes -----------------------------------------------------------

struct Source {
    // A view into the syntax tree's text; matched by findSource and written as the SQL alias of
    // the source.
    QStringView alias;
    const TableInfo* table = nullptr; // base table, or null for a subquery
    // Filled by addSources from the subquery's result columns, so find can look up names in
    // derived tables the same way as in base tables.
    std::vector<ColumnInfo> derived;  // a subquery's result columns

    const std::vector<ColumnInfo>& columns() const { return table ? table->columns : derived; }
    const ColumnInfo* find(QStringView name) const {
        // Returns the first column whose name matches by sameName, or null.
        for (const ColumnInfo& column : columns())
            if (sameName(column.name, name))
                return &column;
        return nullptr;
    }
};

// One result column of a select: either an analysed select-list expression, or one column expanded
// from a star.
struct OutputColumn {
    Expr* expr = nullptr;           // null for a column of a star
    const Source* source = nullptr; // the star's source
    // Set for a plain column reference or a star column. nameOutputs uses it to name the output
    // and to qualify names that two outputs share.
    const ColumnInfo* column = nullptr;
    QString name;
    // True when the item had an alias; nameOutputs leaves such names untouched.
    bool explicitName = false;
    // The metadata reported for this column; nameOutputs fills in its name at the end.
    ResultColumn result;
};

struct SelectInfo {
    // A deque, because emplace_back leaves earlier elements in place: OutputColumn::source and
    // findSource's results point at elements while further sources are still being added.
    std::deque<Source> sources;
    std::vector<OutputColumn> outputs;
};

// One level of name lookup. outer links a subquery to its enclosing select, so correlated names
// resolve outward. select is left null for UPDATE, DELETE, VALUES, DEFAULT and compound ORDER BY
// scopes, and that alone turns off select-alias lookup.
struct Scope {
    Scope* outer = nullptr;
    SelectInfo* info = nullptr;
    Select* select = nullptr;
    // Only the first visibleAliases select items can be named by alias, so item i sees the aliases
    // of items 0 to i-1.
    int visibleAliases = 0;         // select items whose aliases can be named
    // Once set, the aliases are tried only after the scope's source columns, so in WHERE a column
    // of the same name takes precedence over an alias.
    bool aliasesAsFallback = false; // WHERE, GROUP BY, HAVING, ORDER BY
};

// Allowed argument counts; typeFunction counts a COUNT(*) star as one argument.
struct FunctionSpec {
    QStringView name;
    int minArgs;
    int maxArgs;
};

// Names are compared exactly by findFunction, so they match only upper-case spelling. SWITCH's
// limit of 2 to 64 is further restricted to even counts in typeFunction.
const FunctionSpec knownFunctions[] = {
    {u"IIF", 2, 3},     {u"SWITCH", 2, 64},   {u"CHOOSE", 2, 64},    {u"NZ", 1, 2},
    {u"ISNULL", 1, 1},  {u"ISNUMERIC", 1, 1}, {u"ISDATE", 1, 1},     {u"CSTR", 1, 1},
    {u"CLNG", 1, 1},    {u"CINT", 1, 1},      {u"CBYTE", 1, 1},      {u"CDBL", 1, 1},
    {u"CSNG", 1, 1},    {u"CCUR", 1, 1},      {u"CBOOL", 1, 1},      {u"CDATE", 1, 1},
    {u"CVAR", 1, 1},    {u"DATEVALUE", 1, 1}, {u"VAL", 1, 1},        {u"FORMAT", 1, 2},
    {u"LEFT", 2, 2},    {u"RIGHT", 2, 2},     {u"MID", 2, 3},        {u"LEN", 1, 1},
    {u"TRIM", 1, 1},    {u"LTRIM", 1, 1},     {u"RTRIM", 1, 1},      {u"UCASE", 1, 1},
    {u"LCASE", 1, 1},   {u"INSTR", 2, 4},     {u"REPLACE", 3, 3},    {u"SPACE", 1, 1},
    {u"STRING", 2, 2},  {u"CHR", 1, 1},       {u"ASC", 1, 1},        {u"ABS", 1, 1},
    {u"INT", 1, 1},     {u"FIX", 1, 1},       {u"SGN", 1, 1},        {u"ROUND", 1, 2},
    {u"SQR", 1, 1},     {u"NOW", 0, 0},       {u"DATE", 0, 0},       {u"TIME", 0, 0},
    {u"YEAR", 1, 1},    {u"MONTH", 1, 1},     {u"DAY", 1, 1},        {u"HOUR", 1, 1},
    {u"MINUTE", 1, 1},  {u"SECOND", 1, 1},    {u"WEEKDAY", 1, 2},    {u"DATEPART", 2, 4},
    {u"DATEADD", 3, 3}, {u"DATEDIFF", 3, 5},  {u"DATESERIAL", 3, 3}, {u"TIMESERIAL", 3, 3},
    {u"SUM", 1, 1},     {u"AVG", 1, 1},       {u"COUNT", 1, 1},      {u"MIN", 1, 1},
    {u"MAX", 1, 1},     {u"FIRST", 1, 1},     {u"LAST", 1, 1},
};

// Linear search; returns null for a name not in the table, which typeFunction reports as an
// unknown function.
const FunctionSpec* findFunction(QStringView name) {
    for (const FunctionSpec& spec : knownFunctions)
        if (name == spec.name)
            return &spec;
    return nullptr;
}

bool isAggregateName(QStringView name) {
    return is(name, u"SUM") || is(name, u"AVG") || is(name, u"COUNT") || is(name, u"MIN") ||
           is(name, u"MAX") || is(name, u"FIRST") || is(name, u"LAST");
}

// Value means the written SQL must yield Jet's value, with Yes/No as -1/0. Condition means an
// SQLite truth test is enough, as in WHERE, ON and CASE WHEN.
enum class Context { Value, Condition };

// Holds the state of one translation. selects_ and queries_ are std::unordered_map, whose element
// references stay valid through rehashing. This matters because analyzeSelect returns a SelectInfo
// reference and a Scope keeps a pointer to one while nested analysis inserts more entries.
class Translator {
public:
    Translator(const Schema& schema, SyntaxTree& tree, StatementPlan& plan)
        : schema_(schema), tree_(tree), plan_(plan) {}

    void run() {
        Statement& st = tree_.statement;
        // The parameter count and names are copied first, so they are set in the plan whatever the
        // statement kind.
        plan_.parameterCount = tree_.parameterCount;
        plan_.parameterNames = tree_.parameterNames;
        switch (st.kind) {
        case StatementKind::Select:
            return select(st);
        case StatementKind::Insert:
            return insert(st);
        case StatementKind::Update:
            return update(st);
        case StatementKind::Delete:
            return remove(st);
        case StatementKind::CreateTable:
            return createTable(st);
        case StatementKind::CreateIndex:
            return createIndex(st);
        case StatementKind::DropTable:
            return dropTable(st);
        case StatementKind::DropIndex:
            return dropIndex(st);
        case StatementKind::AddColumns:
            return addColumns(st);
        case StatementKind::DropColumns:
            return dropColumns(st);
        case StatementKind::AlterPassword:
            // No SQL is produced for a password change; the plan only carries both passwords.
            plan_.alterPassword = true;
            plan_.newPassword = st.newPassword;
            plan_.oldPassword = st.oldPassword;
            return;
        }
    }

private:
    const Schema& schema_;
    SyntaxTree& tree_;
    StatementPlan& plan_;
    std::unordered_map<const Select*, SelectInfo> selects_;
    std::unordered_map<const Query*, std::vector<ResultColumn>> queries_;
    // The current nesting depth of analyzeExpr, checked against maxExpressionDepth.
    int expressionDepth_ = 0;

    // A plan may hold several statements: SELECT ... INTO yields a CREATE and an INSERT, and ADD
    // or DROP of columns yields one ALTER per column.
    void addStatement(const SqlText& sql) { plan_.sqlite.push_back(sql.toUtf8()); }

    // Returns the schema's entry, whose name spelling is what gets written into the SQL.
    const TableInfo& tableOrRaise(QStringView name, int position) const {
        const TableInfo* table = schema_.find(name);
        if (!table)
            raiseUnknownTable(name, position);
        return *table;
    }

    // ==== analysis =======================================================

    const std::vector<ResultColumn>& analyzeQuery(Query* query, Scope* outer) {
        // Each UNION member is analysed in the same outer scope. The first member sets the result
        // names and the starting types. Each later member must have as many columns and widens
        // them through mergeUnionColumn.
        std::vector<ResultColumn> columns;
        for (size_t m = 0; m < query->members.size(); ++m) {
            SelectInfo& info = analyzeSelect(query->members[m], outer);
            if (m == 0) {
                columns.reserve(info.outputs.size());
                for (const OutputColumn& output : info.outputs)
                    columns.push_back(output.result);
                continue;
            }
            if (info.outputs.size() != columns.size())
                throw Error(QStringLiteral("Число столбцов в запросах объединения не совпадает"));
            for (size_t i = 0; i < columns.size(); ++i)
                mergeUnionColumn(columns[i], info.outputs[i].result);
        }
        // ORDER BY of the whole query is resolved against the first member's sources only. Bare
        // names and numbers are skipped, because compoundOrderIndex matches those by name or
        // position instead.
        if (!query->orderBy.empty()) {
            Scope scope;
            scope.outer = outer;
            // scope.select stays null here, so resolveName does no alias lookup in these sort
            // expressions.
            scope.info = &selects_[query->members.front()];
            for (OrderItem& item : query->orderBy)
                if (item.expr->kind != ExprKind::Name && item.expr->kind != ExprKind::Number)
                    analyzeExpr(item.expr, scope);
        }
        // The returned reference lives in queries_. Callers keep it while later analyses insert
        // other queries, which the map's stable references allow.
        return queries_[query] = std::move(columns);
    }

    // Types are widened (Integer with Double gives Double), and a change of type clears
    // autoIncrement. Sizes take the larger value, so Text 50 with Text 100 gives 100. The base
    // table and column survive only if every member reads the same one; otherwise they are cleared
    // and Counter is downgraded to Long.
    static void mergeUnionColumn(ResultColumn& column, const ResultColumn& other) {
        JetType merged = widest(column.type, other.type);
        // Comparing with plainType means a Counter column merged with a Long is not counted as a
        // change: widest gives Long, which equals plainType(Counter), so Counter and autoIncrement
        // are kept.
        if (merged != plainType(column.type)) {
            column.type = merged;
            column.autoIncrement = false;
        }
        column.size = std::max(column.size, other.size);
        if (column.baseTable != other.baseTable || column.baseColumn != other.baseColumn) {
            column.baseTable.clear();
            column.baseColumn.clear();
            column.autoIncrement = false;
            if (column.type == JetType::Counter)
                column.type = JetType::Long;
        }
    }

    // The order of steps matters. FROM sources come first, so select items can bind columns. Items
    // are added one by one with a growing visibleAliases. Names are given once all items exist.
    // WHERE, GROUP BY, HAVING and ORDER BY then see every alias as a fallback.
    SelectInfo& analyzeSelect(Select* select, Scope* outer) {
        SelectInfo& info = selects_[select];
        Scope scope;
        scope.outer = outer;
        scope.info = &info;
        scope.select = select;
        for (TableRef* ref : select->from)
            addSources(ref, scope);
        if (select->topPercent)
            raiseUnsupported(QStringLiteral("TOP ... PERCENT"), select->items.front().position);
        info.outputs.reserve(select->items.size());
        for (size_t i = 0; i < select->items.size(); ++i) {
            scope.visibleAliases = int(i);
            addOutputs(select->items[i], scope);
        }
        nameOutputs(info.outputs);
        scope.visibleAliases = int(select->items.size());
        scope.aliasesAsFallback = true;
        if (select->where)
            analyzeExpr(select->where, scope);
        for (Expr* e : select->groupBy)
            analyzeExpr(e, scope);
        if (select->having)
            analyzeExpr(select->having, scope);
        for (OrderItem& item : select->orderBy)
            analyzeExpr(item.expr, scope);
        return info;
    }

    // For a table, ref->table is set, so writeSource can later write the schema's spelling of the
    // name. A join adds both sides before analysing ON, so ON can name either side and any source
    // added earlier in the same FROM list.
    void addSources(TableRef* ref, Scope& scope) {
        switch (ref->kind) {
        case TableRef::Kind::Table: {
            Source& source = scope.info->sources.emplace_back();
            source.table = ref->table = &tableOrRaise(ref->name, ref->position);
            source.alias = ref->alias;
            return;
        }
        case TableRef::Kind::Subquery: {
            // A derived table is analysed with the enclosing scope, not this one, so it cannot
            // name sibling sources of the same FROM but can still reach outer selects.
            const std::vector<ResultColumn>& columns = analyzeQuery(ref->query, scope.outer);
            Source& source = scope.info->sources.emplace_back();
            source.alias = ref->alias;
            for (const ResultColumn& column : columns) {
                ColumnInfo info;
                info.name = column.name;
                info.type = column.type;
                info.size = column.size;
                source.derived.push_back(info);
            }
            return;
        }
        case TableRef::Kind::Join:
            addSources(ref->left, scope);
            addSources(ref->right, scope);
            analyzeExpr(ref->on, scope);
            return;
        }
    }

    // All aliases are tried before any table name. So in FROM A AS B, B AS C, the qualifier B
    // picks the first source, through its alias.
    const Source* findSource(const Scope& scope, QStringView alias) const {
        for (const Source& source : scope.info->sources)
            if (sameName(source.alias, alias))
                return &source;
        for (const Source& source : scope.info->sources)
            if (source.table && sameName(source.table->name, alias))
                return &source;
        return nullptr;
    }

    // An expression item is analysed and copies its type and size. Only a plain column reference
    // that is not an alias keeps its base table, base column and autoIncrement; any other Counter
    // value becomes Long. A star adds every column of each matching source, in source order.
    void addOutputs(SelectItem& item, Scope& scope) {
        SelectInfo& info = *scope.info;
        if (!item.star) {
            analyzeExpr(item.expr, scope);
            OutputColumn output;
            output.expr = item.expr;
            output.explicitName = !item.alias.isEmpty();
            output.name = item.alias.toString();
            output.result.type = item.expr->type;
            output.result.size = item.expr->size;
            if (item.expr->kind == ExprKind::Name && item.expr->column && !item.expr->aliasOf) {
                output.column = item.expr->column;
                // baseTable is null for a column of a subquery source, so the result then reports
                // a base column without a base table.
                if (item.expr->baseTable)
                    output.result.baseTable = item.expr->baseTable->name;
                output.result.baseColumn = item.expr->column->name;
                output.result.autoIncrement = item.expr->column->autoIncrement;
            } else if (output.result.type == JetType::Counter) {
                output.result.type = JetType::Long;
            }
            info.outputs.push_back(std::move(output));
            return;
        }
        bool any = false;
        for (const Source& source : info.sources) {
            // An empty qualifier matches every source. A qualifier matches either a source's alias
            // or its table's name.
            if (!item.starQualifier.isEmpty() && !sameName(source.alias, item.starQualifier) &&
                !(source.table && sameName(source.table->name, item.starQualifier)))
                continue;
            any = true;
            for (const ColumnInfo& column : source.columns()) {
                OutputColumn output;
                output.source = &source;
                output.column = &column;
                output.result.type = column.type;
                output.result.size = column.size;
                if (source.table) {
                    output.result.baseTable = source.table->name;
                    output.result.baseColumn = column.name;
                    output.result.autoIncrement = column.autoIncrement;
                }
                info.outputs.push_back(std::move(output));
            }
        }
        // A star that matched no source raises an unknown-table error naming the qualifier, or "*"
        // when there is none.
        if (!any)
            raiseUnknownTable(item.starQualifier.isEmpty() ? QStringView(u"*") : item.starQualifier,
                              item.position);
    }

    // Jet's names for result columns: the alias, the column's name, "SumOf"
    // + column for an aggregate of a column, else Expr1000, Expr1001 ...;
    // a column name that two result columns share is qualified "t.Column".
    static void nameOutputs(std::vector<OutputColumn>& outputs) {
        // Only unaliased computed outputs draw numbers, so SELECT a+1, b, c*2 yields Expr1000, b
        // and Expr1001.
        int exprNumber = 1000;
        for (OutputColumn& output : outputs) {
            if (output.explicitName)
                continue;
            if (output.column) {
                output.name = output.column->name;
            } else if (output.expr->kind == ExprKind::Function &&
                       isAggregateName(output.expr->text) && output.expr->args.size() == 1 &&
                       output.expr->args[0]->kind == ExprKind::Name) {
                // The first letter stays upper case and the rest is lowered, so SUM(Price) becomes
                // SumOfPrice. The argument's text is the column name as written, without its
                // qualifier.
                QStringView function = output.expr->text;
                output.name = function.left(1).toString() + function.mid(1).toString().toLower();
                output.name += u"Of";
                output.name += output.expr->args[0]->text;
            } else {
                output.name = QStringLiteral("Expr%1").arg(exprNumber++);
            }
        }
        // Only unaliased column outputs can be qualified, but they are checked against every
        // output's name, aliased ones included. For SELECT a.ID, b.ID the names become a.ID and
        // b.ID.
        std::vector<bool> shared(outputs.size(), false);
        for (size_t i = 0; i < outputs.size(); ++i) {
            if (outputs[i].explicitName || !outputs[i].column)
                continue;
            for (size_t j = 0; j < outputs.size() && !shared[i]; ++j)
                shared[i] = j != i && sameName(outputs[j].name, outputs[i].name);
        }
        for (size_t i = 0; i < outputs.size(); ++i) {
            OutputColumn& output = outputs[i];
            if (shared[i]) {
                // A star column takes its source's alias; a column expression takes the alias that
                // bindColumn recorded.
                QStringView alias = output.source ? output.source->alias : output.expr->sourceAlias;
                output.name = alias.toString();
                output.name += u'.';
                output.name += output.column->name;
            }
        }
        // Copied last, so result.name holds the final, possibly qualified name.
        for (OutputColumn& output : outputs)
            output.result.name = output.name;
    }

    // Long chains such as a + b + c + ... nest one level per operator.
    static constexpr int maxExpressionDepth = 1000;

    // Arguments are analysed before the node itself, because a node's type is derived from its
    // arguments' types. The counter is raised only while the children are analysed, so it measures
    // nesting depth rather than node count.
    void analyzeExpr(Expr* e, Scope& scope) {
        if (++expressionDepth_ > maxExpressionDepth)
            raiseUnsupported(QStringLiteral("слишком сложное выражение"), e->position);
        for (Expr* arg : e->args)
            analyzeExpr(arg, scope);
        --expressionDepth_;
        analyzeNode(e, scope);
    }

    void analyzeNode(Expr* e, Scope& scope) {
        switch (e->kind) {
        case ExprKind::Number:
            e->type = numberType(e->text);
            return;
        case ExprKind::String:
            e->type = JetType::Text;
            // Even an empty string literal gets size 1.
            e->size = std::max<int>(1, int(e->text.size()));
            return;
        case ExprKind::Date:
            e->type = JetType::DateTime;
            return;
        case ExprKind::Boolean:
            e->type = JetType::Boolean;
            return;
        case ExprKind::Identity:
            e->type = JetType::Long;
            return;
        case ExprKind::Null:
        // Null and parameter nodes are given no type here.
        case ExprKind::Parameter:
            return;
        case ExprKind::Name:
            return resolveName(e, scope);
        case ExprKind::Unary:
            return typeUnary(e);
        case ExprKind::Binary:
            return typeBinary(e);
        case ExprKind::Function:
            return typeFunction(e);
        case ExprKind::IsNull:
        case ExprKind::Between:
        case ExprKind::InList:
            e->type = JetType::Boolean;
            return;
        case ExprKind::InQuery:
        case ExprKind::Exists:
            // Nested queries get this scope as their outer scope, so correlated names inside them
            // resolve against this select.
            analyzeQuery(e->query, &scope);
            e->type = JetType::Boolean;
            return;
        case ExprKind::Subquery: {
            const std::vector<ResultColumn>& columns = analyzeQuery(e->query, &scope);
            if (columns.empty())
                raiseUnsupported(QStringLiteral("подзапрос без столбцов"), e->position);
            // A scalar subquery takes the type and size of its first result column.
            e->type = plainType(columns.front().type);
            e->size = columns.front().size;
            return;
        }
        }
    }

    // Checks at most count items, skipping star items, and returns the aliased item's expression
    // itself.
    Expr* findAlias(const Scope& scope, QStringView name, int count) const {
        for (int i = 0; i < count && i < int(scope.select->items.size()); ++i) {
            const SelectItem& item = scope.select->items[i];
            if (!item.star && sameName(item.alias, name))
                return item.expr;
        }
        return nullptr;
    }

    // Returns false when the source has no such column, so the caller can report it or keep
    // searching. outer records a match found in an enclosing select.
    bool bindColumn(Expr* e, const Source& source, bool outer) {
        const ColumnInfo* column = source.find(e->text);
        if (!column)
            return false;
        e->column = column;
        e->sourceAlias = source.alias;
        // Null for a subquery source.
        e->baseTable = source.table;
        e->type = column->type;
        e->size = column->size;
        e->outerReference = outer;
        return true;
    }

    // The alias's target has always been analysed already, since only earlier items, or all items
    // after the list, are visible. Its type can therefore be copied here.
    void bindAlias(Expr* e, Expr* target) {
        e->aliasOf = target;
        e->type = target->type;
        e->size = target->size;
    }

    // A qualified name searches scopes from the innermost outward for a source with that
    // qualifier. The first scope that has one must also have the column; outer scopes are not
    // searched after that. An unqualified name tries, in order: earlier select aliases, then each
    // scope's sources followed by its aliases, and finally NOW, DATE and TIME.
    void resolveName(Expr* e, Scope& scope) {
        if (!e->qualifier.isEmpty()) {
            for (Scope* s = &scope; s; s = s->outer) {
                if (const Source* source = findSource(*s, e->qualifier)) {
                    if (!bindColumn(e, *source, s != &scope))
                        raiseUnknownField(e->qualifier, e->text, e->position);
                    return;
                }
            }
            raiseUnknownField(e->qualifier, e->text, e->position);
        }
        // Inside the select list, an alias of an earlier item wins over a column. In SELECT a*2 AS
        // b, b FROM t, the second b means a*2 even if t has a column b.
        if (scope.select && !scope.aliasesAsFallback) {
            if (Expr* target = findAlias(scope, e->text, scope.visibleAliases)) {
                bindAlias(e, target);
                return;
            }
        }
        for (Scope* s = &scope; s; s = s->outer) {
            const Source* found = nullptr;
            for (const Source& source : s->info->sources) {
                if (!source.find(e->text))
                    continue;
                // Ambiguity is checked only within one scope; a name found in both an inner and an
                // outer scope binds to the inner one.
                if (found)
                    throw Error(QStringLiteral("Указанное поле «%1» может относиться к нескольким "
                                               "таблицам в предложении FROM (позиция %2)")
                                    .arg(e->text)
                                    .arg(e->position),
                                e->position);
                found = &source;
            }
            if (found) {
                bindColumn(e, *found, s != &scope);
                return;
            }
            if (s->select && s->aliasesAsFallback) {
                if (Expr* target = findAlias(*s, e->text, s->visibleAliases)) {
                    bindAlias(e, target);
                    return;
                }
            }
        }
        // Bare NOW, DATE and TIME where no column has that name.
        QString upper = e->text.toString().toUpper();
        for (QStringView function :
             {QStringView(u"NOW"), QStringView(u"DATE"), QStringView(u"TIME")}) {
            if (upper == function) {
                e->kind = ExprKind::Function;
                e->text = function;
                e->type = JetType::DateTime;
                return;
            }
        }
        raiseUnknownField(e->text, e->position);
    }

    void typeUnary(Expr* e) {
        JetType operand = e->args[0]->type;
        // NOT of a Boolean or Null is logical and gives Boolean. NOT of a number is bitwise and
        // gives Long. Unary minus of a Boolean gives Integer, so -True is a small whole number.
        if (is(e->op, u"NOT"))
            e->type = (operand == JetType::Boolean || operand == JetType::Null) ? JetType::Boolean
                                                                                : JetType::Long;
        else
            e->type = operand == JetType::Boolean ? JetType::Integer : plainType(operand);
    }

    // The branches run in a fixed order. + with a text side is concatenation, checked before date
    // arithmetic. A date plus or minus a number stays a date, but only a number plus a date counts
    // when the date is on the right. A date minus a date falls through to the last branch and
    // becomes Double days.
    void typeBinary(Expr* e) {
        JetType a = e->args[0]->type, b = e->args[1]->type;
        QStringView op = e->op;
        if (isComparison(op) || is(op, u"LIKE")) {
            e->type = JetType::Boolean;
        } else if (isLogical(op)) {
            bool logical = (a == JetType::Boolean || a == JetType::Null) &&
                           (b == JetType::Boolean || b == JetType::Null);
            e->type = logical ? JetType::Boolean : JetType::Long;
        } else if (is(op, u"&")) {
            e->type = JetType::Memo;
        } else if (is(op, u"+") && (isTextType(a) || isTextType(b))) {
            e->type = JetType::Memo;
        } else if ((is(op, u"+") || is(op, u"-")) && a == JetType::DateTime &&
                   b != JetType::DateTime) {
            e->type = JetType::DateTime;
        } else if (is(op, u"+") && b == JetType::DateTime && a != JetType::DateTime) {
            e->type = JetType::DateTime;
        } else if (is(op, u"/") || is(op, u"^")) {
            e->type = JetType::Double;
        } else if (is(op, u"\\") || is(op, u"MOD")) {
            e->type = JetType::Long;
        } else {
            e->type = arithmeticType(a, b);
            if (a == JetType::DateTime || b == JetType::DateTime)
                e->type = JetType::Double;
        }
    }

    // COUNT(*) counts its star as an argument. SWITCH needs an even count of condition/value
    // pairs, and only COUNT may take a star.
    void typeFunction(Expr* e) {
        const FunctionSpec* spec = findFunction(e->text);
        if (!spec)
            throw Error(QStringLiteral("Неизвестная функция «%1» в выражении (позиция %2)")
                            .arg(e->text)
                            .arg(e->position),
                        e->position);
        int count = int(e->args.size()) + (e->star ? 1 : 0);
        if (count < spec->minArgs || count > spec->maxArgs ||
            (is(e->text, u"SWITCH") && count % 2 != 0) || (e->star && !is(e->text, u"COUNT")))
            throw Error(QStringLiteral("Неверное число аргументов функции %1 (позиция %2)")
                            .arg(e->text)
                            .arg(e->position),
                        e->position);
        e->type = functionType(e);
        // A text result inherits its first argument's size, so LEFT(Name, 3) reports Name's size.
        // IIF and SWITCH are excluded because their first argument is a condition.
        if (isTextType(e->type) && e->args.size() > 0 && !is(e->text, u"IIF") &&
            !is(e->text, u"SWITCH"))
            e->size = e->args[0]->size;
    }

    static JetType functionType(const Expr* e) {
        QStringView f = e->text;
        // Absent arguments read as Null, so a two-argument IIF widens its THEN type with Null and
        // keeps it.
        auto argType = [&](qsizetype i) {
            return i < e->args.size() ? e->args[i]->type : JetType::Null;
        };
        if (is(f, u"IIF"))
            return plainType(widest(argType(1), argType(2)));
        if (is(f, u"SWITCH") || is(f, u"CHOOSE")) {
            JetType type = JetType::Null;
            // SWITCH looks only at the values at odd positions; CHOOSE looks at every argument
            // after the index.
            for (qsizetype i = 1; i < e->args.size(); i += (is(f, u"SWITCH") ? 2 : 1))
                type = widest(type, e->args[i]->type);
            return type;
        }
        if (is(f, u"NZ"))
            return e->args.size() > 1 ? widest(argType(0), argType(1)) : plainType(argType(0));
        if (is(f, u"ISNULL") || is(f, u"ISNUMERIC") || is(f, u"ISDATE") || is(f, u"CBOOL"))
            return JetType::Boolean;
        if (is(f, u"CSTR") || is(f, u"FORMAT") || is(f, u"LEFT") || is(f, u"RIGHT") ||
            is(f, u"MID") || is(f, u"TRIM") || is(f, u"LTRIM") || is(f, u"RTRIM") ||
            is(f, u"UCASE") || is(f, u"LCASE") || is(f, u"REPLACE") || is(f, u"SPACE") ||
            is(f, u"STRING") || is(f, u"CHR"))
            return JetType::Text;
        if (is(f, u"CLNG") || is(f, u"LEN") || is(f, u"INSTR") || is(f, u"ASC") || is(f, u"YEAR") ||
            is(f, u"MONTH") || is(f, u"DAY") || is(f, u"HOUR") || is(f, u"MINUTE") ||
            is(f, u"SECOND") || is(f, u"WEEKDAY") || is(f, u"DATEPART") || is(f, u"DATEDIFF") ||
            is(f, u"COUNT") || is(f, u"SGN"))
            return JetType::Long;
        if (is(f, u"CINT"))
            return JetType::Integer;
        if (is(f, u"CBYTE"))
            return JetType::Byte;
        if (is(f, u"CDBL") || is(f, u"VAL") || is(f, u"SQR"))
            return JetType::Double;
        if (is(f, u"CSNG"))
            return JetType::Single;
        if (is(f, u"CCUR"))
            return JetType::Currency;
        if (is(f, u"CDATE") || is(f, u"DATEVALUE") || is(f, u"NOW") || is(f, u"DATE") ||
            is(f, u"TIME") || is(f, u"DATEADD") || is(f, u"DATESERIAL") || is(f, u"TIMESERIAL"))
            return JetType::DateTime;
        if (is(f, u"AVG"))
            return argType(0) == JetType::Currency ? JetType::Currency : JetType::Double;
        // SUM of whole numbers gives Long, of Currency stays Currency, and of anything else gives
        // Double.
        if (is(f, u"SUM")) {
            JetType t = plainType(argType(0));
            return isIntegral(t) ? JetType::Long : (t == JetType::Currency ? t : JetType::Double);
        }
        // ABS, INT, FIX, ROUND, MIN, MAX, FIRST, LAST, CVAR keep their argument's type.
        return plainType(argType(0));
    }

    // ==== writing ========================================================

    void writeQuery(Query* query, SqlText& out, const std::vector<JetType>* targets = nullptr) {
        // unionAll holds one flag per gap between members. In a compound query, a member with TOP
        // or its own ORDER BY is wrapped as a subquery, because SQLite accepts ORDER BY and LIMIT
        // only after the last member of a compound. targets is passed to every member, so each one
        // converts its values to the INSERT columns' types.
        bool compound = query->members.size() > 1;
        for (size_t m = 0; m < query->members.size(); ++m) {
            if (m > 0)
                out += query->unionAll[m - 1] ? u" UNION ALL " : u" UNION ";
            Select* member = query->members[m];
            bool wrap = compound && (member->top >= 0 || !member->orderBy.empty());
            if (wrap)
                out += u"SELECT * FROM (";
            writeSelect(member, out, targets);
            if (wrap)
                out += u')';
        }
        if (!query->orderBy.empty())
            writeCompoundOrderBy(query, out);
    }

    // The sort keys are written as 1-based ordinals. Text columns, typed after UNION widening, get
    // the case-insensitive collation. Any key that matches no output raises an error.
    void writeCompoundOrderBy(Query* query, SqlText& out) {
        const SelectInfo& first = selects_[query->members.front()];
        const std::vector<ResultColumn>& columns = queries_[query];
        out += u" ORDER BY ";
        for (size_t i = 0; i < query->orderBy.size(); ++i) {
            const OrderItem& item = query->orderBy[i];
            if (i > 0)
                out += u", ";
            int index = compoundOrderIndex(first, item.expr);
            if (index < 0)
                raiseUnsupported(QStringLiteral("выражение в ORDER BY запроса на объединение"),
                                 item.expr->position);
            out += QString::number(index + 1);
            if (isTextType(columns[index].type))
                appendCollation(out);
            if (item.descending)
                out += u" DESC";
        }
    }

    // A number n becomes index n - 1. A name matches an output's final name first, or, when
    // unqualified, the name of the column behind the output. Anything else gives -1.
    static int compoundOrderIndex(const SelectInfo& first, const Expr* e) {
        if (e->kind == ExprKind::Number)
            return e->text.toInt() - 1;
        if (e->kind != ExprKind::Name)
            return -1;
        for (size_t i = 0; i < first.outputs.size(); ++i) {
            const OutputColumn& output = first.outputs[i];
            if (sameName(output.name, e->text) ||
                (output.column && e->qualifier.isEmpty() && sameName(output.column->name, e->text)))
                return int(i);
        }
        return -1;
    }

    void writeSelect(Select* select, SqlText& out, const std::vector<JetType>* targets) {
        SelectInfo& info = selects_[select];
        // Clauses are written in SQLite's order. TOP n becomes a trailing LIMIT n, and a negative
        // top means none. GROUP BY goes through writeSortKey, so computed text groups without
        // regard to case.
        out += select->distinct ? u"SELECT DISTINCT " : u"SELECT ";
        for (size_t i = 0; i < info.outputs.size(); ++i) {
            if (i > 0)
                out += u", ";
            // Null means no conversion: used when no targets are given or there are more outputs
            // than targets.
            JetType target = targets && i < targets->size() ? (*targets)[i] : JetType::Null;
            writeOutput(info.outputs[i], out, target);
        }
        if (!select->from.empty()) {
            out += u" FROM ";
            for (size_t i = 0; i < select->from.size(); ++i) {
                if (i > 0)
                    out += u", ";
                writeSource(select->from[i], out);
            }
        }
        if (select->where) {
            out += u" WHERE ";
            writeExpr(select->where, out, Context::Condition);
        }
        if (!select->groupBy.empty()) {
            out += u" GROUP BY ";
            writeList(select->groupBy, out, true);
        }
        if (select->having) {
            out += u" HAVING ";
            writeExpr(select->having, out, Context::Condition);
        }
        if (!select->orderBy.empty()) {
            out += u" ORDER BY ";
            for (size_t i = 0; i < select->orderBy.size(); ++i) {
                if (i > 0)
                    out += u", ";
                writeSortKey(select->orderBy[i].expr, out);
                if (select->orderBy[i].descending)
                    out += u" DESC";
            }
        }
        if (select->top >= 0) {
            out += u" LIMIT ";
            out += QString::number(select->top);
        }
    }

    void writeList(const std::vector<Expr*>& list, SqlText& out, bool sortKeys) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (i > 0)
                out += u", ";
            if (sortKeys)
                writeSortKey(list[i], out);
            else
                writeExpr(list[i], out, Context::Value);
        }
    }

    // Grouping and sorting keys: text compares without regard to case.
    void writeSortKey(Expr* e, SqlText& out) {
        // Plain columns get no COLLATE, because the text columns created here carry the collation
        // in their definition.
        writeExpr(e, out, Context::Value);
        if (isTextType(e->type) && !isPlainColumn(e))
            appendCollation(out);
    }

    static bool isPlainColumn(const Expr* e) {
        // Follows alias chains down to the named expression, so ORDER BY n after Name AS n still
        // counts as a plain column.
        while (e->aliasOf)
            e = e->aliasOf;
        return e->kind == ExprKind::Name && e->column;
    }

    // A result column; `target` is the type of the column an INSERT stores
    // it into, Null for rows returned.
    void writeOutput(const OutputColumn& output, SqlText& out, JetType target) {
        // An INSERT target writes the value to a separate buffer first, because writeConverted
        // wraps it in a conversion. Rows that are returned keep a computed Currency rounded to 4
        // places, and give computed text the collation so the result column compares without
        // regard to case.
        if (target != JetType::Null) {
            SqlText value;
            writeOutputValue(output, value);
            // Expressions convert from their analysed type, star columns from the column's type.
            writeConverted(value.view(), output.expr ? output.expr->type : output.result.type,
                           target, out);
        } else if (!output.expr || isPlainColumn(output.expr)) {
            writeOutputValue(output, out);
        } else {
            bool currency = output.result.type == JetType::Currency;
            if (currency)
                out += u"round(";
            writeExpr(output.expr, out, Context::Value);
            if (currency)
                out += u", 4)";
            if (isTextType(output.result.type))
                appendCollation(out);
        }
        out += u" AS ";
        appendQuoted(out, output.name);
    }

    // A star column is written as "alias"."column", with the schema's spelling of the column.
    void writeOutputValue(const OutputColumn& output, SqlText& out) {
        if (output.expr) {
            writeExpr(output.expr, out, Context::Value);
            return;
        }
        appendQuoted(out, output.source->alias);
        out += u'.';
        appendQuoted(out, output.column->name);
    }

    // A value stored into a column of type `target` takes Jet's storage form:
    // Yes/No as -1/0 (never NULL), currency rounded to 4 places, dates as
    // text, whole numbers rounded.
    static void writeConverted(QStringView value, JetType source, JetType target, SqlText& out) {
        switch (target) {
        case JetType::Boolean:
            if (source == JetType::Boolean && !is(value, u"NULL"))
                out += value;
            else
                out += QStringLiteral("(CASE WHEN %1 THEN -1 ELSE 0 END)").arg(value);
            return;
        case JetType::Currency:
            // Whole numbers and currency need no rounding; 2.71828 becomes round(2.71828, 4).
            if (isIntegral(source) || source == JetType::Currency)
                out += value;
            else
                out += QStringLiteral("round(%1, 4)").arg(value);
            return;
        case JetType::DateTime:
            if (source == JetType::DateTime || is(value, u"NULL"))
                out += value;
            else
                out += QStringLiteral("jet_to_date(%1)").arg(value);
            return;
        case JetType::Byte:
        case JetType::Integer:
        case JetType::Long:
        case JetType::Counter:
            // A non-integral source is passed through jet_cint, so 2.5 stored into a Long column
            // is converted at run time.
            if (isIntegral(source) || is(value, u"NULL"))
                out += value;
            else
                out += QStringLiteral("jet_cint(%1)").arg(value);
            return;
        default:
            out += value;
        }
    }

    // Every table is written with its alias, so the "alias"."column" references produced by
    // writeName always resolve. A join nested on the right is parenthesised; a join nested on the
    // left is written flat, since it associates that way. Join kinds other than left and right are
    // written as INNER JOIN.
    void writeSource(TableRef* ref, SqlText& out) {
        switch (ref->kind) {
        case TableRef::Kind::Table:
            appendQuoted(out, ref->table->name);
            out += u" AS ";
            appendQuoted(out, ref->alias);
            return;
        case TableRef::Kind::Subquery:
            out += u'(';
            writeQuery(ref->query, out);
            out += u") AS ";
            appendQuoted(out, ref->alias);
            return;
        case TableRef::Kind::Join:
            writeSource(ref->left, out);
            switch (ref->join) {
            case JoinKind::Left:
                out += u" LEFT JOIN ";
                break;
            case JoinKind::Right:
                out += u" RIGHT JOIN ";
                break;
            default:
                out += u" INNER JOIN ";
                break;
            }
            if (ref->right->kind == TableRef::Kind::Join) {
                out += u'(';
                writeSource(ref->right, out);
                out += u')';
            } else {
                writeSource(ref->right, out);
            }
            out += u" ON ";
            writeExpr(ref->on, out, Context::Condition);
            return;
        }
    }

    void writeExpr(Expr* e, SqlText& out, Context context) {
        // In value context a predicate becomes its negation: a > b is written -((a) > (b)), giving
        // -1 when true.
        if (isPredicate(e) && context == Context::Value) {
            out += u"-(";
            writePredicate(e, out);
            out += u')';
            return;
        }
        if (isPredicate(e)) {
            writePredicate(e, out);
            return;
        }
        switch (e->kind) {
        case ExprKind::Number:
            out += e->text;
            return;
        case ExprKind::String:
            appendStringLiteral(out, e->text);
            return;
        case ExprKind::Date:
            appendStringLiteral(out, e->text);
            return;
        case ExprKind::Null:
            out += u"NULL";
            return;
        case ExprKind::Boolean:
            if (context == Context::Condition)
                out += is(e->text, u"0") ? u"0" : u"1";
            else
                out += e->text;
            return;
        case ExprKind::Parameter:
            out += u'?';
            // Parameters are numbered from 1: index 0 is written ?1.
            out += QString::number(e->parameterIndex + 1);
            return;
        case ExprKind::Identity:
            out += u"last_insert_rowid()";
            return;
        case ExprKind::Name:
            return writeName(e, out, context);
        case ExprKind::Unary:
            return writeUnary(e, out);
        case ExprKind::Binary:
            return writeBinary(e, out);
        case ExprKind::Function:
            return writeFunction(e, out);
        case ExprKind::Subquery:
            out += u'(';
            writeQuery(e->query, out);
            out += u')';
            return;
        default:
            // The remaining kinds are always predicates and were handled above.
            return;
        }
    }

    void writeName(Expr* e, SqlText& out, Context context) {
        // An alias reference writes its target expression again, in parentheses and in the
        // caller's context, so a Boolean alias used in WHERE becomes a plain test.
        if (e->aliasOf) {
            out += u'(';
            writeExpr(e->aliasOf, out, context);
            out += u')';
            return;
        }
        appendQuoted(out, e->sourceAlias);
        out += u'.';
        appendQuoted(out, e->column->name);
    }

    void writeParenthesised(Expr* e, SqlText& out, Context context = Context::Value) {
        out += u'(';
        writeExpr(e, out, context);
        out += u')';
    }

    void writeUnary(Expr* e, SqlText& out) {
        Expr* operand = e->args[0];
        if (is(e->op, u"-")) {
            out += u"-";
            writeParenthesised(operand, out);
            return;
        }
        // NOT of a number is Jet's bitwise complement; two of them cancel
        // out on a whole number, and SQLite's parser is spared the nesting.
        bool complement = true;
        // Each extra NOT of a whole number undoes the previous one, so NOT NOT NOT 5 is written
        // ~(5). The loop stops at a predicate or at a non-whole operand, since ~ only complements
        // integers.
        while (isNot(operand) && !isPredicate(operand) &&
               isWholeNumberType(operand->args[0]->type)) {
            operand = operand->args[0];
            complement = !complement;
        }
        if (complement)
            out += u"~";
        writeParenthesised(operand, out);
    }

    static bool isNot(const Expr* e) { return e->kind == ExprKind::Unary && is(e->op, u"NOT"); }

    static bool isWholeNumberType(JetType type) {
        return type == JetType::Boolean || type == JetType::Byte || type == JetType::Integer ||
               type == JetType::Long || type == JetType::Counter;
    }

    // Text comparisons ignore letter case: a column carries the collation
    // itself, any other text expression gets it here.
    bool needsCollation(const Expr* a, const Expr* b) const {
        // When one side is a plain column, SQLite applies that column's collation to the
        // comparison, so COLLATE is added only when neither side is a column.
        bool text = isTextType(a->type) || isTextType(b->type);
        return text && !isPlainColumn(a) && !isPlainColumn(b);
    }

    void writeCollated(Expr* left, const Expr* right, SqlText& out) {
        // The COLLATE is attached to the left operand, where SQLite gives an explicit collation
        // precedence over both sides.
        writeParenthesised(left, out);
        if (needsCollation(left, right))
            appendCollation(out);
    }

    void writePredicate(Expr* e, SqlText& out) {
        switch (e->kind) {
        case ExprKind::IsNull:
            writeParenthesised(e->args[0], out);
            out += e->negated ? u" IS NOT NULL" : u" IS NULL";
            return;
        case ExprKind::Between:
            // For BETWEEN the collation decision looks at the lower bound; for IN lists, at the
            // first item.
            writeCollated(e->args[0], e->args[1], out);
            out += e->negated ? u" NOT BETWEEN " : u" BETWEEN ";
            writeParenthesised(e->args[1], out);
            out += u" AND ";
            writeParenthesised(e->args[2], out);
            return;
        case ExprKind::InList:
            writeCollated(e->args[0], e->args[1], out);
            out += e->negated ? u" NOT IN (" : u" IN (";
            for (qsizetype i = 1; i < e->args.size(); ++i) {
                if (i > 1)
                    out += u", ";
                writeExpr(e->args[i], out, Context::Value);
            }
            out += u')';
            return;
        case ExprKind::InQuery:
            writeParenthesised(e->args[0], out);
            out += e->negated ? u" NOT IN (" : u" IN (";
            writeQuery(e->query, out);
            out += u')';
            return;
        case ExprKind::Exists:
            out += u"EXISTS (";
            writeQuery(e->query, out);
            out += u')';
            return;
        case ExprKind::Unary: {
            // NOT NOT p is p in three-valued logic as well.
            Expr* operand = e->args[0];
            bool negated = true;
            while (isNot(operand) && isPredicate(operand)) {
                operand = operand->args[0];
                negated = !negated;
            }
            if (negated)
                out += u"NOT ";
            writeParenthesised(operand, out, Context::Condition);
            return;
        }
        default:
            break;
        }
        // LIKE is passed through with both operands parenthesised; negated selects NOT LIKE.
        if (is(e->op, u"LIKE")) {
            writeParenthesised(e->args[0], out);
            out += e->negated ? u" NOT LIKE " : u" LIKE ";
            writeParenthesised(e->args[1], out);
            return;
        }
        if (isLogical(e->op))
            return writeLogical(e, out);
        writeComparison(e, out);
    }

    void writeComparison(Expr* e, SqlText& out) {
        Expr* a = e->args[0];
        Expr* b = e->args[1];
        // This applies only when exactly one side is a date and the other is a string literal.
        bool dates = (a->type == JetType::DateTime) != (b->type == JetType::DateTime) &&
                     (a->type == JetType::DateTime ? b : a)->kind == ExprKind::String;
        if (dates) {
            // A date compared with a text literal: the literal is read as a date.
            Expr* literal = a->type == JetType::DateTime ? b : a;
            // On success the literal node is rewritten in place as a date. Its text is kept in
            // tree_, because Expr text is a view that must outlive this call. A later write of the
            // same node then sees a Date literal. Text that does not parse stays text.
            std::optional<QString> stored = parseDateText(literal->text);
            if (stored) {
                literal->kind = ExprKind::Date;
                literal->text = tree_.keep(*stored);
                literal->type = JetType::DateTime;
            }
        }
        writeCollated(a, b, out);
        out += u' ';
        out += e->op;
        out += u' ';
        writeParenthesised(b, out);
    }

    void writeLogical(Expr* e, SqlText& out) {
        QStringView op = e->op;
        if (is(op, u"AND") || is(op, u"OR")) {
            // A chain a OR b OR c is written flat: SQLite's parser has a
            // small stack, and a parenthesis per step overflows it.
            Expr* left = e->args[0];
            // Only the left side is flattened, so ((a OR b) OR c) becomes (a) OR (b) OR (c). The
            // right side always keeps its parentheses, which preserves grouping such as a OR (b
            // AND c).
            if (left->kind == ExprKind::Binary && isPredicate(left) && sameName(left->op, op))
                writeLogical(left, out);
            else
                writeParenthesised(left, out, Context::Condition);
            out += is(op, u"AND") ? u" AND " : u" OR ";
            writeParenthesised(e->args[1], out, Context::Condition);
            return;
        }
        // XOR, EQV and IMP of -1/0 values, bit by bit as Jet does them.
        out += u'(';
        // The bitwise result is turned into a truth value by testing it against 0.
        writeBitwise(e, out);
        out += u" <> 0)";
    }

    // The dispatch order follows typeBinary. Logical operators on numbers work bit by bit. & and
    // text + concatenate. Date + and - go through day numbers. / and \, MOD and ^ become function
    // calls. Everything else is written inline with a flattened left operand.
    void writeBinary(Expr* e, SqlText& out) {
        QStringView op = e->op;
        Expr* a = e->args[0];
        Expr* b = e->args[1];
        if (isLogical(op))
            return writeBitwise(e, out);
        if (is(op, u"&"))
            return writeConcat(e, out);
        if (is(op, u"+") && e->type == JetType::Memo) {
            writeChainOperand(a, e, out);
            out += u" || ";
            writeParenthesised(b, out);
            return;
        }
        if ((is(op, u"+") || is(op, u"-")) &&
            (a->type == JetType::DateTime || b->type == JetType::DateTime))
            return writeDateArithmetic(e, out);
        if (is(op, u"/"))
            return writeDivision(a, b, out);
        if (is(op, u"\\") || is(op, u"MOD") || is(op, u"^"))
            return writeCall(is(op, u"\\") ? u"jet_intdiv"
                                           : (is(op, u"MOD") ? u"jet_mod" : u"jet_power"),
                             a, b, out);
        writeChainOperand(a, e, out);
        out += u' ';
        out += op;
        out += u' ';
        writeParenthesised(b, out);
    }

    // The SQLite operator a binary node is written with between its
    // operands, empty when it becomes a function call.
    QStringView inlineOperator(const Expr* e) const {
        // Returns empty for predicates and for nodes written as function calls, so
        // writeChainOperand always parenthesises those.
        if (e->kind != ExprKind::Binary || isPredicate(e))
            return {};
        QStringView op = e->op;
        const Expr* a = e->args[0];
        const Expr* b = e->args[1];
        if (is(op, u"AND"))
            return u"&";
        if (is(op, u"OR"))
            return u"|";
        if (isLogical(op) || is(op, u"&") || is(op, u"/") || is(op, u"\\") || is(op, u"MOD") ||
            is(op, u"^"))
            return {};
        if (is(op, u"+") && e->type == JetType::Memo)
            return u"||";
        if ((is(op, u"+") || is(op, u"-")) &&
            (a->type == JetType::DateTime || b->type == JetType::DateTime))
            return {};
        return op;
    }

    // The left operand of a left-associative chain (a + b - c, a * b * c,
    // a || b || c) is written without parentheses: SQLite groups it the same
    // way, and its parser's small stack overflows on a parenthesis per step.
    void writeChainOperand(Expr* left, const Expr* parent, SqlText& out) {
        // a * b * c becomes (a) * (b) * (c), and a - b + c becomes (a) - (b) + (c), since + and -
        // share a level. A * under a + is parenthesised: ((a) * (b)) + (c).
        QStringView outer = inlineOperator(parent);
        QStringView inner = inlineOperator(left);
        auto additive = [](QStringView op) { return op == u"+" || op == u"-"; };
        bool sameLevel =
            !inner.isEmpty() && (inner == outer || (additive(inner) && additive(outer)));
        if (sameLevel)
            writeExpr(left, out, Context::Value);
        else
            writeParenthesised(left, out);
    }

    // AND, OR, XOR, EQV, IMP of numbers work bit by bit, as in Jet.
    void writeBitwise(Expr* e, SqlText& out) {
        QStringView op = e->op;
        if (is(op, u"AND") || is(op, u"OR")) {
            writeChainOperand(e->args[0], e, out);
            out += is(op, u"AND") ? u" & " : u" | ";
            writeParenthesised(e->args[1], out);
            return;
        }
        // The operator name is passed as an SQL string, so the one runtime function covers XOR,
        // EQV and IMP.
        out += u"jet_bitwise('";
        out += op;
        out += u"', ";
        writeExpr(e->args[0], out, Context::Value);
        out += u", ";
        writeExpr(e->args[1], out, Context::Value);
        out += u')';
    }

    void collectConcat(Expr* e, std::vector<Expr*>& parts) {
        // Flattens a nested & tree left to right, so a & b & c becomes one jet_concat(a, b, c)
        // call whatever the nesting.
        if (e->kind == ExprKind::Binary && is(e->op, u"&")) {
            collectConcat(e->args[0], parts);
            collectConcat(e->args[1], parts);
        } else {
            parts.push_back(e);
        }
    }

    // "&": one NULL counts as empty text, all NULL gives NULL.
    void writeConcat(Expr* e, SqlText& out) {
        std::vector<Expr*> parts;
        collectConcat(e, parts);
        out += u"jet_concat(";
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i > 0)
                out += u", ";
            writeTextOperand(parts[i], out);
        }
        out += u')';
    }

    void writeTextOperand(Expr* e, SqlText& out) {
        // Boolean operands go through jet_cstr_bool, so they are concatenated as text rather than
        // as -1/0.
        if (e->type == JetType::Boolean) {
            out += u"jet_cstr_bool(";
            writeExpr(e, out, Context::Value);
            out += u')';
            return;
        }
        writeExpr(e, out, Context::Value);
    }

    void writeDateArithmetic(Expr* e, SqlText& out) {
        Expr* a = e->args[0];
        Expr* b = e->args[1];
        // Both sides become day numbers through jet_days. A date plus or minus a number is turned
        // back into a date by jet_date_from_days. A date minus a date stays a number of days.
        bool bothDates = a->type == JetType::DateTime && b->type == JetType::DateTime;
        if (!bothDates)
            out += u"jet_date_from_days(";
        writeDayNumber(a, out);
        out += u' ';
        out += e->op;
        out += u' ';
        writeDayNumber(b, out);
        if (!bothDates)
            out += u')';
    }

    void writeDayNumber(Expr* e, SqlText& out) {
        if (e->type != JetType::DateTime) {
            writeParenthesised(e, out);
            return;
        }
        out += u"jet_days(";
        writeExpr(e, out, Context::Value);
        out += u')';
    }

    // "/" always divides as floating point; dividing by zero is an error.
    void writeDivision(Expr* a, Expr* b, SqlText& out) {
        // Only a nonzero number literal divisor is written inline; a zero literal, or any other
        // divisor, goes through jet_divide.
        bool literal = b->kind == ExprKind::Number && b->text.toDouble() != 0.0;
        if (!literal)
            return writeCall(u"jet_divide", a, b, out);
        writeParenthesised(a, out);
        out += u" / ";
        out += b->text;
        // A divisor not typed Double gets ".0", so a / 2 is written (a) / 2.0 and SQLite divides
        // as real numbers; "1.5" is already Double and is left as it is.
        if (b->type != JetType::Double)
            out += u".0";
    }

    // ---- functions --------------------------------------------------------

    // name(a, b) over two values.
    void writeCall(QStringView name, Expr* a, Expr* b, SqlText& out) {
        out += name;
        out += u'(';
        writeExpr(a, out, Context::Value);
        out += u", ";
        writeExpr(b, out, Context::Value);
        out += u')';
    }

    void writeArgs(Expr* e, SqlText& out, qsizetype from = 0) {
        // Writes the arguments from index from onwards, each in value context.
        for (qsizetype i = from; i < e->args.size(); ++i) {
            if (i > from)
                out += u", ";
            writeExpr(e->args[i], out, Context::Value);
        }
    }

    void writeCall(QStringView name, Expr* e, SqlText& out, qsizetype from = 0) {
        out += name;
        out += u'(';
        writeArgs(e, out, from);
        out += u')';
    }

    // True for two names bound to the same column through the same source alias, or for two
    // references to the same select alias.
    static bool sameReference(const Expr* a, const Expr* b) {
        if (a->kind != ExprKind::Name || b->kind != ExprKind::Name)
            return false;
        if (a->aliasOf || b->aliasOf)
            return a->aliasOf == b->aliasOf;
        return a->column == b->column && sameName(a->sourceAlias, b->sourceAlias);
    }

    void writeIif(Expr* e, SqlText& out) {
        Expr* condition = e->args[0];
        // IIF(x IS NULL, y, x) reads x once.
        if (e->args.size() == 3 && condition->kind == ExprKind::IsNull && !condition->negated &&
            sameReference(condition->args[0], e->args[2])) {
            return writeCall(u"ifnull", e->args[2], e->args[1], out);
        }
        out += u"CASE WHEN ";
        writeExpr(condition, out, Context::Condition);
        out += u" THEN ";
        writeExpr(e->args[1], out, Context::Value);
        // Without an else branch the CASE yields NULL when the condition is false.
        if (e->args.size() == 3) {
            out += u" ELSE ";
            writeExpr(e->args[2], out, Context::Value);
        }
        out += u" END";
    }

    void writeSwitch(Expr* e, SqlText& out) {
        out += u"CASE";
        // Pairs are written as WHEN/THEN, and a CASE without ELSE gives NULL when no condition
        // holds.
        for (qsizetype i = 0; i + 1 < e->args.size(); i += 2) {
            out += u" WHEN ";
            writeExpr(e->args[i], out, Context::Condition);
            out += u" THEN ";
            writeExpr(e->args[i + 1], out, Context::Value);
        }
        out += u" END";
    }

    void writeChoose(Expr* e, SqlText& out) {
        // CHOOSE(2, a, b) becomes CASE CAST(2 AS INTEGER) WHEN 1 THEN a WHEN 2 THEN b END and
        // gives b. An index outside 1..n gives NULL, and CAST truncates toward zero, so 2.7 picks
        // the second choice.
        out += u"CASE CAST(";
        writeExpr(e->args[0], out, Context::Value);
        out += u" AS INTEGER)";
        for (qsizetype i = 1; i < e->args.size(); ++i) {
            out += u" WHEN ";
            out += QString::number(i);
            out += u" THEN ";
            writeExpr(e->args[i], out, Context::Value);
        }
        out += u" END";
    }

    void writeNz(Expr* e, SqlText& out) {
        out += u"ifnull(";
        writeExpr(e->args[0], out, Context::Value);
        out += u", ";
        if (e->args.size() > 1)
            writeExpr(e->args[1], out, Context::Value);
        else
            out += numericRank(e->args[0]->type) >= 0 ? u"0" : u"''";
        out += u')';
    }

    void writeCDate(Expr* e, SqlText& out) {
        Expr* arg = e->args[0];
        // A string literal is converted while translating. A literal that does not parse as a date
        // raises a type-mismatch error at its position.
        if (arg->kind == ExprKind::String) {
            std::optional<QString> stored = parseDateText(arg->text);
            if (!stored)
                throw Error(QStringLiteral("Несоответствие типов данных: «%1» не является датой "
                                           "(позиция %2)")
                                .arg(arg->text)
                                .arg(arg->position),
                            arg->position);
            // DATEVALUE keeps the first ten characters of the stored form and appends midnight,
            // dropping any time of day.
            appendStringLiteral(out, is(e->text, u"DATEVALUE")
                                         ? stored->left(10) + QStringLiteral(" 00:00:00")
                                         : *stored);
            return;
        }
        // CDATE of a value already typed as a date is written unchanged; other values are
        // converted at run time.
        if (arg->type == JetType::DateTime && is(e->text, u"CDATE")) {
            writeExpr(arg, out, Context::Value);
            return;
        }
        writeCall(is(e->text, u"CDATE") ? u"jet_to_date" : u"jet_date_value", e, out);
    }

    void writeAggregate(Expr* e, SqlText& out) {
        QStringView f = e->text;
        // COUNT(*) is written as count(*).
        if (e->star) {
            out += u"count(*)";
            return;
        }
        Expr* arg = e->args[0];
        if (is(f, u"FIRST"))
            out += u"jet_first";
        else if (is(f, u"LAST"))
            out += u"jet_last";
        else
            appendLowerCase(out, f);
        out += u'(';
        writeExpr(arg, out, Context::Value);
        // MIN and MAX of computed text get the collation inside the call, so they choose values
        // without regard to case.
        if ((is(f, u"MIN") || is(f, u"MAX")) && isTextType(arg->type) && !isPlainColumn(arg))
            appendCollation(out);
        out += u')';
    }

    void writeFunction(Expr* e, SqlText& out) {
        QStringView f = e->text;
        if (isAggregateName(f))
            return writeAggregate(e, out);
        if (is(f, u"IIF"))
            return writeIif(e, out);
        if (is(f, u"SWITCH"))
            return writeSwitch(e, out);
        if (is(f, u"CHOOSE"))
            return writeChoose(e, out);
        if (is(f, u"NZ"))
            return writeNz(e, out);
        if (is(f, u"CDATE") || is(f, u"DATEVALUE"))
            return writeCDate(e, out);
        // NOW and DATE use local time. DATE is today at midnight, and TIME is the current time on
        // a fixed base day.
        if (is(f, u"NOW")) {
            out += u"datetime('now', 'localtime')";
            return;
        }
        if (is(f, u"DATE")) {
            out += u"(date('now', 'localtime') || ' 00:00:00')";
            return;
        }
        if (is(f, u"TIME")) {
            out += u"('1899-12-30 ' || time('now', 'localtime'))";
            return;
        }
        if (is(f, u"CVAR")) {
            writeParenthesised(e->args[0], out);
            return;
        }
        // ISNULL is written as -(x IS NULL), giving Jet's -1/0 directly.
        if (is(f, u"ISNULL")) {
            out += u"-(";
            writeParenthesised(e->args[0], out);
            out += u" IS NULL)";
            return;
        }
        if (is(f, u"LEFT")) {
            // LEFT(s, n) becomes substr(s, 1, n).
            out += u"substr(";
            writeExpr(e->args[0], out, Context::Value);
            out += u", 1, ";
            writeExpr(e->args[1], out, Context::Value);
            out += u')';
            return;
        }
        if (is(f, u"TRIM") || is(f, u"LTRIM") || is(f, u"RTRIM")) {
            appendLowerCase(out, f);
            out += u'(';
            writeExpr(e->args[0], out, Context::Value);
            // The explicit ' ' argument makes the SQLite trims strip spaces only.
            out += u", ' ')";
            return;
        }
        if (is(f, u"FORMAT")) {
            out += u"jet_format(";
            writeArgs(e, out);
            // A missing format becomes an empty string, and a final flag of 1 or 0 tells
            // jet_format whether the value is a date.
            if (e->args.size() == 1)
                out += u", ''";
            out += e->args[0]->type == JetType::DateTime ? u", 1)" : u", 0)";
            return;
        }
        if (is(f, u"CCUR")) {
            // CCUR converts to a real number and rounds it to 4 places.
            out += u"round(CAST(";
            writeExpr(e->args[0], out, Context::Value);
            out += u" AS REAL), 4)";
            return;
        }
        if (is(f, u"CDBL") || is(f, u"CSNG")) {
            out += u"jet_cdbl(";
            writeExpr(e->args[0], out, Context::Value);
            out += u')';
            return;
        }
        if (is(f, u"CBOOL")) {
            out += u"(CASE WHEN ";
            writeExpr(e->args[0], out, Context::Condition);
            out += u" THEN -1 ELSE 0 END)";
            return;
        }
        if (is(f, u"CSTR") && e->args[0]->type == JetType::Boolean)
            return writeCall(u"jet_cstr_bool", e, out);
        writeRuntimeCall(e, out);
    }

    // Functions that run as the engine's own SQLite functions or as SQLite's
    // built-ins with the same meaning.
    void writeRuntimeCall(Expr* e, SqlText& out) {
        // The table is built once; lookup is a linear, exact match on the upper-case name. A
        // constant firstArg is written before the call's own arguments, so YEAR(d) becomes
        // jet_datepart('yyyy', d). A known function found neither here nor among writeFunction's
        // special forms raises an unsupported-function error.
        struct Mapping {
            QStringView jet;
            QStringView sqlite;
            QStringView firstArg; // a constant first argument, or empty
        };
        static const Mapping mappings[] = {
            {u"ISNUMERIC", u"jet_isnumeric", {}},
            {u"ISDATE", u"jet_isdate", {}},
            {u"CSTR", u"jet_cstr", {}},
            {u"CLNG", u"jet_cint", {}},
            {u"CINT", u"jet_cint", {}},
            {u"CBYTE", u"jet_cint", {}},
            {u"VAL", u"jet_val", {}},
            {u"RIGHT", u"jet_right", {}},
            {u"MID", u"substr", {}},
            {u"LEN", u"length", {}},
            {u"UCASE", u"jet_upper", {}},
            {u"LCASE", u"jet_lower", {}},
            {u"INSTR", u"jet_instr", {}},
            {u"REPLACE", u"replace", {}},
            {u"SPACE", u"jet_space", {}},
            {u"STRING", u"jet_string", {}},
            {u"CHR", u"char", {}},
            {u"ASC", u"unicode", {}},
            {u"ABS", u"abs", {}},
            {u"INT", u"jet_int", {}},
            {u"FIX", u"jet_fix", {}},
            {u"SGN", u"jet_sgn", {}},
            {u"ROUND", u"jet_round", {}},
            {u"SQR", u"jet_sqr", {}},
            {u"YEAR", u"jet_datepart", u"'yyyy'"},
            {u"MONTH", u"jet_datepart", u"'m'"},
            {u"DAY", u"jet_datepart", u"'d'"},
            {u"HOUR", u"jet_datepart", u"'h'"},
            {u"MINUTE", u"jet_datepart", u"'n'"},
            {u"SECOND", u"jet_datepart", u"'s'"},
            {u"WEEKDAY", u"jet_weekday", {}},
            {u"DATEPART", u"jet_datepart", {}},
            {u"DATEADD", u"jet_dateadd", {}},
            {u"DATEDIFF", u"jet_datediff", {}},
            {u"DATESERIAL", u"jet_dateserial", {}},
            {u"TIMESERIAL", u"jet_timeserial", {}},
        };
        for (const Mapping& mapping : mappings) {
            if (e->text != mapping.jet)
                continue;
            out += mapping.sqlite;
            out += u'(';
            if (!mapping.firstArg.isEmpty()) {
                out += mapping.firstArg;
                out += u", ";
            }
            writeArgs(e, out);
            out += u')';
            return;
        }
        raiseUnsupported(QStringLiteral("функция %1").arg(e->text), e->position);
    }

    // ==== statements =====================================================

    void select(Statement& st) {
        // Analysis must come first: writeQuery reads selects_ and queries_.
        analyzeQuery(st.query, nullptr);
        Select* first = st.query->members.front();
        if (!first->into.isEmpty())
            return selectInto(st);
        SqlText sql;
        writeQuery(st.query, sql);
        addStatement(sql);
        // The result columns are moved out only after writing, because writeCompoundOrderBy reads
        // queries_ while writing.
        plan_.columns = std::move(queries_[st.query]);
        plan_.returnsRows = true;
    }

    // Produces a CREATE TABLE from the analysed result columns, then an INSERT ... SELECT. A UNION
    // source is rejected. The new table must not already exist and must not be a system table.
    void selectInto(Statement& st) {
        Select* first = st.query->members.front();
        if (st.query->members.size() > 1)
            raiseUnsupported(QStringLiteral("SELECT ... INTO с UNION"), 1);
        if (schema_.find(first->into) || isSystemTable(first->into))
            throw Error(QStringLiteral("Таблица «%1» уже существует").arg(first->into));
        SqlText create(u"CREATE TABLE ");
        appendQuoted(create, first->into);
        create += u" (";
        std::vector<JetType> targets;
        const std::vector<ResultColumn>& columns = queries_[st.query];
        for (size_t i = 0; i < columns.size(); ++i) {
            ColumnInfo column;
            column.name = columns[i].name;
            // Counter results are stored as Long columns, and columns with no type, such as a bare
            // NULL, become Memo.
            column.type = columns[i].type == JetType::Counter ? JetType::Long : columns[i].type;
            column.size = columns[i].size;
            if (column.type == JetType::Null)
                column.type = JetType::Memo;
            if (i > 0)
                create += u", ";
            writeColumnDefinition(column, nullptr, create);
            targets.push_back(column.type);
        }
        create += u')';
        addStatement(create);
        SqlText insert(u"INSERT INTO ");
        appendQuoted(insert, first->into);
        insert += u' ';
        // The column types are passed as targets, so each value is written in the storage form of
        // its new column.
        writeQuery(st.query, insert, &targets);
        addStatement(insert);
        plan_.changesSchema = true;
    }

    // The sources of an UPDATE or DELETE: one scope over the joined tables.
    void analyzeSources(Statement& st, Scope& scope, SelectInfo& info) {
        scope.info = &info;
        for (TableRef* ref : st.from)
            addSources(ref, scope);
        if (st.where)
            analyzeExpr(st.where, scope);
    }

    void insert(Statement& st) {
        // Errors about the target table always report position 1.
        const TableInfo& table = tableOrRaise(st.table, 1);
        std::vector<const ColumnInfo*> columns;
        // With no column list, every column of the table is a target, in table order.
        if (st.columns.empty()) {
            for (const ColumnInfo& column : table.columns)
                columns.push_back(&column);
        }
        for (size_t i = 0; i < st.columns.size(); ++i) {
            const ColumnInfo* column = table.findColumn(st.columns[i]);
            if (!column)
                raiseUnknownField(st.columns[i], st.columnPositions[i]);
            columns.push_back(column);
        }
        SqlText sql(u"INSERT INTO ");
        appendQuoted(sql, table.name);
        sql += u" (";
        std::vector<JetType> targets;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                sql += u", ";
            appendQuoted(sql, columns[i]->name);
            targets.push_back(columns[i]->type);
        }
        sql += u") ";
        // Both the query form and the VALUES form require exactly one value per target column.
        if (st.query) {
            const std::vector<ResultColumn>& result = analyzeQuery(st.query, nullptr);
            if (result.size() != columns.size())
                throw Error(
                    QStringLiteral("Число значений не совпадает с числом полей в INSERT INTO"));
            writeQuery(st.query, sql, &targets);
        } else {
            if (st.values.size() != columns.size())
                throw Error(
                    QStringLiteral("Число значений не совпадает с числом полей в INSERT INTO"));
            SelectInfo info;
            Scope scope;
            scope.info = &info;
            sql += u"VALUES (";
            for (size_t i = 0; i < st.values.size(); ++i) {
                // Each value is analysed in an empty scope, so a column name in VALUES is an
                // unknown field, while NOW, DATE and TIME still resolve.
                analyzeExpr(st.values[i], scope);
                if (i > 0)
                    sql += u", ";
                writeStoredValue(st.values[i], targets[i], sql);
            }
            sql += u')';
        }
        addStatement(sql);
    }

    // A date column given a string literal stores the literal's parsed form. A literal that does
    // not parse falls through and is converted by jet_to_date at run time. A Yes/No column given a
    // number literal stores -1 for any nonzero value, so 2 gives -1 and 0 gives 0.
    void writeStoredValue(Expr* value, JetType target, SqlText& out) {
        if (target == JetType::DateTime && value->kind == ExprKind::String) {
            if (std::optional<QString> stored = parseDateText(value->text)) {
                appendStringLiteral(out, *stored);
                return;
            }
        }
        if (target == JetType::Boolean && value->kind == ExprKind::Number) {
            out += value->text.toDouble() != 0 ? u"-1" : u"0";
            return;
        }
        SqlText written;
        writeExpr(value, written, Context::Value);
        writeConverted(written.view(), value->type, target, out);
    }

    // Each SET target must be a direct column of this statement's own sources, not an outer
    // reference or an alias. All targets must lie in one base-table source, and that source is
    // returned. The source is matched by the alias bindColumn recorded.
    const Source& updateTarget(Statement& st, SelectInfo& info) {
        const Source* target = nullptr;
        for (Expr* name : st.targets) {
            if (!name->column || name->outerReference || name->aliasOf)
                raiseUnknownField(name->text, name->position);
            const Source* source = nullptr;
            for (const Source& s : info.sources)
                if (sameName(s.alias, name->sourceAlias))
                    source = &s;
            if (!source->table)
                raiseUnsupported(QStringLiteral("изменение полей подзапроса"), name->position);
            if (target && target != source)
                raiseUnsupported(
                    QStringLiteral("изменение полей нескольких таблиц одной инструкцией"),
                    name->position);
            target = source;
        }
        return *target;
    }

    void update(Statement& st) {
        SelectInfo info;
        Scope scope;
        analyzeSources(st, scope, info);
        for (size_t i = 0; i < st.targets.size(); ++i) {
            // Targets go through resolveName rather than analyzeExpr: they are single names, and
            // binding them is all that is needed.
            resolveName(st.targets[i], scope);
            analyzeExpr(st.values[i], scope);
        }
        const Source& target = updateTarget(st, info);
        // Anything beyond one plain table counts as a join.
        bool joined = st.from.size() > 1 || st.from[0]->kind != TableRef::Kind::Table;
        SqlText sql(u"UPDATE ");
        appendQuoted(sql, target.table->name);
        sql += u" AS ";
        // In the joined form the target is renamed jet_target. The FROM list then repeats the
        // target table under its own alias, and writeSameRow ties the two together.
        appendQuoted(sql, joined ? QStringView(u"jet_target") : target.alias);
        sql += u" SET ";
        for (size_t i = 0; i < st.targets.size(); ++i) {
            if (i > 0)
                sql += u", ";
            // SET names the column without a qualifier, and its value is stored in the target
            // column's storage form.
            appendQuoted(sql, st.targets[i]->column->name);
            sql += u" = ";
            writeStoredValue(st.values[i], st.targets[i]->column->type, sql);
        }
        // SET values name the FROM copy of the target by its alias. Because writeSameRow pins that
        // copy to the row being updated, the values read from that same row.
        if (joined) {
            sql += u" FROM ";
            for (size_t i = 0; i < st.from.size(); ++i) {
                if (i > 0)
                    sql += u", ";
                writeSource(st.from[i], sql);
            }
            sql += u" WHERE ";
            writeSameRow(*target.table, target.alias, sql);
            if (st.where)
                sql += u" AND ";
        } else if (st.where) {
            sql += u" WHERE ";
        }
        if (st.where)
            writeParenthesised(st.where, sql, Context::Condition);
        addStatement(sql);
    }

    // SQLite gives no rowid for the sources of UPDATE ... FROM, so the
    // target row is matched by its primary key.
    static void writeSameRow(const TableInfo& table, QStringView alias, SqlText& out) {
        // Every primary-key column is compared, for example "jet_target"."ID" = "o"."ID". A table
        // without a primary key raises an error.
        bool any = false;
        for (const ColumnInfo& column : table.columns) {
            if (!column.primaryKey)
                continue;
            if (any)
                out += u" AND ";
            out += u"\"jet_target\".";
            appendQuoted(out, column.name);
            out += u" = ";
            appendQuoted(out, alias);
            out += u'.';
            appendQuoted(out, column.name);
            any = true;
        }
        if (!any)
            raiseUnsupported(
                QStringLiteral("изменение через соединение таблицы «%1» без первичного ключа")
                    .arg(table.name),
                1);
    }

    void remove(Statement& st) {
        SelectInfo info;
        Scope scope;
        analyzeSources(st, scope, info);
        // Without a named table, the first source is the one deleted from.
        const Source* target =
            st.table.isEmpty() ? &info.sources.front() : findSource(scope, st.table);
        if (!target)
            raiseUnknownTable(st.table, 1);
        if (!target->table)
            raiseUnsupported(QStringLiteral("удаление из подзапроса"), 1);
        bool joined = st.from.size() > 1 || st.from[0]->kind != TableRef::Kind::Table;
        SqlText sql(u"DELETE FROM ");
        appendQuoted(sql, target->table->name);
        if (!joined) {
            sql += u" AS ";
            appendQuoted(sql, target->alias);
            if (st.where) {
                sql += u" WHERE ";
                writeExpr(st.where, sql, Context::Condition);
            }
            addStatement(sql);
            return;
        }
        // The joined form selects the target alias's rowids through the full FROM list and WHERE,
        // then deletes the rows whose rowid is in that set.
        sql += u" WHERE rowid IN (SELECT ";
        appendQuoted(sql, target->alias);
        sql += u".rowid FROM ";
        for (size_t i = 0; i < st.from.size(); ++i) {
            if (i > 0)
                sql += u", ";
            writeSource(st.from[i], sql);
        }
        if (st.where) {
            sql += u" WHERE ";
            writeExpr(st.where, sql, Context::Condition);
        }
        sql += u')';
        addStatement(sql);
    }

    // ---- definitions ------------------------------------------------------

    void writeDefault(Expr* value, const ColumnInfo& column, SqlText& out) {
        // The default is analysed in an empty scope, so it cannot name columns. It is written in
        // the column type's storage form and parenthesised.
        SelectInfo info;
        Scope scope;
        scope.info = &info;
        analyzeExpr(value, scope);
        out += u" DEFAULT (";
        writeStoredValue(value, column.type, out);
        out += u')';
    }

    void writeColumnDefinition(const ColumnInfo& column, Expr* defaultValue, SqlText& out,
                               bool soleKey = false) {
        appendQuoted(out, column.name);
        out += u' ';
        // A Counter column is allowed only when it is the sole primary key. It then becomes
        // SQLite's autoincrementing rowid alias with no further clauses.
        if (column.type == JetType::Counter) {
            if (!soleKey)
                raiseUnsupported(QStringLiteral("поле COUNTER вне первичного ключа"), 1);
            out += u"INTEGER PRIMARY KEY AUTOINCREMENT";
            return;
        }
        out += declaredType(column);
        // Yes/No columns are always NOT NULL and default to 0 unless a default is given, so they
        // never hold NULL.
        if (!column.nullable || column.type == JetType::Boolean)
            out += u" NOT NULL";
        if (defaultValue)
            writeDefault(defaultValue, column, out);
        else if (column.type == JetType::Boolean)
            out += u" DEFAULT 0";
        // Text columns carry the collation themselves, which lets isPlainColumn skip COLLATE when
        // comparing them elsewhere.
        if (isTextType(column.type))
            appendCollation(out);
    }

    void checkTableColumns(const Statement& st, const std::vector<QString>& names) {
        // Each index column must be one of the statement's column definitions, matched by
        // sameName.
        for (const QString& name : names) {
            bool found = false;
            for (const ColumnDefinition& def : st.columnDefinitions)
                found = found || sameName(def.info.name, name);
            if (!found)
                raiseUnknownField(name, 1);
        }
    }

    // Only one primary key is allowed. A column is a sole key when there is no primary-key index
    // at all, or when the key consists of exactly that column.
    void createTable(Statement& st) {
        if (schema_.find(st.table) || isSystemTable(st.table))
            throw Error(QStringLiteral("Таблица «%1» уже существует").arg(st.table));
        const IndexDefinition* primary = nullptr;
        for (const IndexDefinition& index : st.indexes) {
            checkTableColumns(st, index.columns);
            if (index.primaryKey) {
                if (primary)
                    throw Error(
                        QStringLiteral("Таблица «%1» уже имеет первичный ключ").arg(st.table));
                primary = &index;
            }
        }
        SqlText sql(u"CREATE TABLE ");
        appendQuoted(sql, st.table);
        sql += u" (";
        for (size_t i = 0; i < st.columnDefinitions.size(); ++i) {
            const ColumnDefinition& def = st.columnDefinitions[i];
            bool soleKey = !primary || (primary->columns.size() == 1 &&
                                        sameName(primary->columns[0], def.info.name));
            if (i > 0)
                sql += u", ";
            writeColumnDefinition(def.info, def.defaultValue, sql, soleKey);
            if (def.unique)
                sql += u" UNIQUE";
        }
        for (const IndexDefinition& index : st.indexes) {
            // A primary key on one Counter column is skipped, because that column's own definition
            // already declares PRIMARY KEY.
            if (index.primaryKey && isCounterKey(st, index))
                continue;
            sql += index.primaryKey ? u", PRIMARY KEY (" : u", UNIQUE (";
            writeIndexColumns(index, sql);
            sql += u')';
        }
        sql += u')';
        addStatement(sql);
        plan_.changesSchema = true;
    }

    static bool isCounterKey(const Statement& st, const IndexDefinition& index) {
        if (index.columns.size() != 1)
            return false;
        for (const ColumnDefinition& def : st.columnDefinitions)
            if (def.info.type == JetType::Counter && sameName(def.info.name, index.columns[0]))
                return true;
        return false;
    }

    static void writeIndexColumns(const IndexDefinition& index, SqlText& out) {
        for (size_t i = 0; i < index.columns.size(); ++i) {
            if (i > 0)
                out += u", ";
            appendQuoted(out, index.columns[i]);
            // Columns without a flag in descending are written ascending.
            if (i < index.descending.size() && index.descending[i])
                out += u" DESC";
        }
    }

    // Jet names indexes per table; SQLite per database.
    static QString indexName(const QString& table, const QString& index) {
        // Both createIndex and dropIndex build the name this way, so table Orders with index
        // ByCustomer is Orders_ByCustomer in both.
        return table + u'_' + index;
    }

    void createIndex(Statement& st) {
        const TableInfo& table = tableOrRaise(st.table, 1);
        // Only the first index definition is created, after all its columns are checked against
        // the table.
        const IndexDefinition& index = st.indexes.front();
        for (const QString& column : index.columns)
            if (!table.findColumn(column))
                raiseUnknownField(column, 1);
        SqlText sql(index.unique ? QStringView(u"CREATE UNIQUE INDEX ")
                                 : QStringView(u"CREATE INDEX "));
        appendQuoted(sql, indexName(table.name, index.name));
        sql += u" ON ";
        appendQuoted(sql, table.name);
        sql += u" (";
        writeIndexColumns(index, sql);
        sql += u')';
        addStatement(sql);
        plan_.changesSchema = true;
    }

    void dropTable(Statement& st) {
        const TableInfo& table = tableOrRaise(st.table, 1);
        SqlText sql(u"DROP TABLE ");
        appendQuoted(sql, table.name);
        addStatement(sql);
        plan_.changesSchema = true;
    }

    void dropIndex(Statement& st) {
        const TableInfo& table = tableOrRaise(st.table, 1);
        SqlText sql(u"DROP INDEX ");
        appendQuoted(sql, indexName(table.name, st.indexes.front().name));
        addStatement(sql);
        plan_.changesSchema = true;
    }

    // One ALTER TABLE is produced per new column. It is rejected if the name exists, if the column
    // is a Counter, or if it is NOT NULL without a default. Yes/No is exempt from the last rule
    // because writeColumnDefinition gives it DEFAULT 0.
    void addColumns(Statement& st) {
        const TableInfo& table = tableOrRaise(st.table, 1);
        for (const ColumnDefinition& def : st.columnDefinitions) {
            if (table.findColumn(def.info.name))
                throw Error(QStringLiteral("Поле «%1» уже существует в таблице «%2» (позиция %3)")
                                .arg(def.info.name, table.name)
                                .arg(def.position),
                            def.position);
            if (def.info.type == JetType::Counter)
                raiseUnsupported(QStringLiteral("добавление поля COUNTER"), def.position);
            if (!def.info.nullable && !def.defaultValue && def.info.type != JetType::Boolean)
                raiseUnsupported(QStringLiteral("добавление поля NOT NULL без DEFAULT"),
                                 def.position);
            SqlText sql(u"ALTER TABLE ");
            appendQuoted(sql, table.name);
            sql += u" ADD COLUMN ";
            writeColumnDefinition(def.info, def.defaultValue, sql);
            // UNIQUE is checked after writing; the throw abandons the whole translation, including
            // statements already added for earlier columns.
            if (def.unique)
                raiseUnsupported(QStringLiteral("UNIQUE в ALTER TABLE"), def.position);
            addStatement(sql);
        }
        plan_.changesSchema = true;
    }

    void dropColumns(Statement& st) {
        const TableInfo& table = tableOrRaise(st.table, 1);
        // Each column is checked against the table before its own ALTER is written, and the
        // schema's spelling of its name is used.
        for (size_t i = 0; i < st.columns.size(); ++i) {
            const ColumnInfo* column = table.findColumn(st.columns[i]);
            if (!column)
                raiseUnknownField(st.columns[i], st.columnPositions[i]);
            SqlText sql(u"ALTER TABLE ");
            appendQuoted(sql, table.name);
            sql += u" DROP COLUMN ";
            appendQuoted(sql, column->name);
            addStatement(sql);
        }
        plan_.changesSchema = true;
    }
};

} // namespace

// Parse and translation errors both propagate as exceptions, so a plan is returned only when every
// statement was translated.
std::shared_ptr<const StatementPlan> translateStatement(const QString& sql, const Schema& schema) {
    std::unique_ptr<SyntaxTree> tree = parseStatement(sql);
    auto plan = std::make_shared<StatementPlan>();
    Translator(schema, *tree, *plan).run();
    return plan;
}

} // namespace jet
