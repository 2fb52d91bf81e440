#include "platform/jet/translator.h"

#include "platform/jet/date_text.h"
#include "platform/jet/parser.h"

#include <deque>
#include <unordered_map>

namespace jet {
namespace {

[[noreturn]] void raiseUnsupported(const QString& what, int position) {
    throw Error(
        QStringLiteral("Конструкция не поддерживается: %1 (позиция %2)").arg(what).arg(position),
        position);
}

[[noreturn]] void raiseUnknownTable(const QString& name, int position) {
    throw Error(QStringLiteral("Ядру базы данных не удается найти входную таблицу или запрос «%1» "
                               "(позиция %2)")
                    .arg(name)
                    .arg(position),
                position);
}

[[noreturn]] void raiseUnknownField(const QString& name, int position) {
    throw Error(QStringLiteral("Неизвестное имя поля «%1» (позиция %2)").arg(name).arg(position),
                position);
}

bool sameName(QStringView a, QStringView b) {
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

void appendQuoted(QString& out, QStringView name) {
    out += u'"';
    for (QChar c : name) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

void appendStringLiteral(QString& out, QStringView value) {
    out += u'\'';
    for (QChar c : value) {
        if (c == u'\'')
            out += u'\'';
        out += c;
    }
    out += u'\'';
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
    return type == JetType::Counter ? JetType::Long : type;
}

// The type that holds values of both: UNION columns, IIF and SWITCH results.
JetType widest(JetType a, JetType b) {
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

bool isIntegral(JetType type) {
    return numericRank(type) >= 0 && numericRank(type) <= 3;
}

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
        return e->type == JetType::Boolean && e->op != u"-" && e->op != u"+";
    default:
        return false;
    }
}

bool isComparison(QStringView op) {
    return op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=";
}
bool isLogical(QStringView op) {
    return op == u"AND" || op == u"OR" || op == u"XOR" || op == u"EQV" || op == u"IMP";
}

// ---- scopes -----------------------------------------------------------

struct Source {
    QString alias;
    const TableInfo* table = nullptr; // base table, or null for a subquery
    std::vector<ColumnInfo> derived;  // a subquery's result columns

    const std::vector<ColumnInfo>& columns() const { return table ? table->columns : derived; }
    const ColumnInfo* find(QStringView name) const {
        for (const ColumnInfo& column : columns())
            if (sameName(column.name, name))
                return &column;
        return nullptr;
    }
};

struct OutputColumn {
    Expr* expr = nullptr;           // null for a column of a star
    const Source* source = nullptr; // the star's source
    const ColumnInfo* column = nullptr;
    QString name;
    bool explicitName = false;
    ResultColumn result;
};

struct SelectInfo {
    std::deque<Source> sources;
    std::vector<OutputColumn> outputs;
};

struct Scope {
    Scope* outer = nullptr;
    SelectInfo* info = nullptr;
    Select* select = nullptr;
    int visibleAliases = 0;         // select items whose aliases can be named
    bool aliasesAsFallback = false; // WHERE, GROUP BY, HAVING, ORDER BY
};

struct FunctionSpec {
    QStringView name;
    int minArgs;
    int maxArgs;
};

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

const FunctionSpec* findFunction(QStringView name) {
    for (const FunctionSpec& spec : knownFunctions)
        if (name == spec.name)
            return &spec;
    return nullptr;
}

bool isAggregateName(QStringView name) {
    return name == u"SUM" || name == u"AVG" || name == u"COUNT" || name == u"MIN" ||
           name == u"MAX" || name == u"FIRST" || name == u"LAST";
}

enum class Context { Value, Condition };

class Translator {
public:
    Translator(const Schema& schema, SyntaxTree& tree, StatementPlan& plan)
        : schema_(schema), tree_(tree), plan_(plan) {}

    void run() {
        Statement& st = tree_.statement;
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
    int expressionDepth_ = 0;

    void addStatement(const QString& sql) { plan_.sqlite.push_back(sql.toUtf8()); }

    const TableInfo& tableOrRaise(const QString& name, int position) const {
        const TableInfo* table = schema_.find(name);
        if (!table)
            raiseUnknownTable(name, position);
        return *table;
    }

    // ==== analysis =======================================================

    const std::vector<ResultColumn>& analyzeQuery(Query* query, Scope* outer) {
        std::vector<ResultColumn> columns;
        for (size_t m = 0; m < query->members.size(); ++m) {
            SelectInfo& info = analyzeSelect(query->members[m], outer);
            if (m == 0) {
                for (const OutputColumn& output : info.outputs)
                    columns.push_back(output.result);
                continue;
            }
            if (info.outputs.size() != columns.size())
                throw Error(QStringLiteral("Число столбцов в запросах объединения не совпадает"));
            for (size_t i = 0; i < columns.size(); ++i)
                mergeUnionColumn(columns[i], info.outputs[i].result);
        }
        if (!query->orderBy.empty()) {
            Scope scope;
            scope.outer = outer;
            scope.info = &selects_[query->members.front()];
            for (OrderItem& item : query->orderBy)
                if (item.expr->kind != ExprKind::Name && item.expr->kind != ExprKind::Number)
                    analyzeExpr(item.expr, scope);
        }
        return queries_[query] = std::move(columns);
    }

    static void mergeUnionColumn(ResultColumn& column, const ResultColumn& other) {
        JetType merged = widest(column.type, other.type);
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

    void addSources(TableRef* ref, Scope& scope) {
        switch (ref->kind) {
        case TableRef::Kind::Table: {
            Source& source = scope.info->sources.emplace_back();
            source.table = &tableOrRaise(ref->name, ref->position);
            source.alias = ref->alias;
            return;
        }
        case TableRef::Kind::Subquery: {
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

    const Source* findSource(const Scope& scope, QStringView alias) const {
        for (const Source& source : scope.info->sources)
            if (sameName(source.alias, alias))
                return &source;
        for (const Source& source : scope.info->sources)
            if (source.table && sameName(source.table->name, alias))
                return &source;
        return nullptr;
    }

    void addOutputs(SelectItem& item, Scope& scope) {
        SelectInfo& info = *scope.info;
        if (!item.star) {
            analyzeExpr(item.expr, scope);
            OutputColumn output;
            output.expr = item.expr;
            output.explicitName = !item.alias.isEmpty();
            output.name = item.alias;
            output.result.type = item.expr->type;
            output.result.size = item.expr->size;
            if (item.expr->kind == ExprKind::Name && item.expr->column && !item.expr->aliasOf) {
                output.column = item.expr->column;
                output.result.baseTable = item.expr->baseTable;
                output.result.baseColumn = item.expr->column->name;
                output.result.autoIncrement = item.expr->column->autoIncrement;
            } else if (output.result.type == JetType::Counter) {
                output.result.type = JetType::Long;
            }
            info.outputs.push_back(output);
            return;
        }
        bool any = false;
        for (const Source& source : info.sources) {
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
                info.outputs.push_back(output);
            }
        }
        if (!any)
            raiseUnknownTable(item.starQualifier.isEmpty() ? QStringLiteral("*")
                                                           : item.starQualifier,
                              item.position);
    }

    // Jet's names for result columns: the alias, the column's name, "SumOf"
    // + column for an aggregate of a column, else Expr1000, Expr1001 ...;
    // a column name that two result columns share is qualified "t.Column".
    static void nameOutputs(std::vector<OutputColumn>& outputs) {
        int exprNumber = 1000;
        for (OutputColumn& output : outputs) {
            if (output.explicitName)
                continue;
            if (output.column) {
                output.name = output.column->name;
            } else if (output.expr->kind == ExprKind::Function &&
                       isAggregateName(output.expr->text) && output.expr->args.size() == 1 &&
                       output.expr->args[0]->kind == ExprKind::Name) {
                QString prefix = output.expr->text.left(1) + output.expr->text.mid(1).toLower();
                output.name = prefix + QStringLiteral("Of") + output.expr->args[0]->text;
            } else {
                output.name = QStringLiteral("Expr%1").arg(exprNumber++);
            }
        }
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
                QString alias = output.source ? output.source->alias : output.expr->sourceAlias;
                output.name = alias + u'.' + output.column->name;
            }
        }
        for (OutputColumn& output : outputs)
            output.result.name = output.name;
    }

    // Long chains such as a + b + c + ... nest one level per operator.
    static constexpr int maxExpressionDepth = 1000;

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
            e->type = (e->text.contains(u'.') || e->text.contains(u'e', Qt::CaseInsensitive) ||
                       std::abs(e->text.toLongLong()) > 2147483647LL)
                          ? JetType::Double
                          : JetType::Long;
            return;
        case ExprKind::String:
            e->type = JetType::Text;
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
            analyzeQuery(e->query, &scope);
            e->type = JetType::Boolean;
            return;
        case ExprKind::Subquery: {
            const std::vector<ResultColumn>& columns = analyzeQuery(e->query, &scope);
            if (columns.empty())
                raiseUnsupported(QStringLiteral("подзапрос без столбцов"), e->position);
            e->type = plainType(columns.front().type);
            e->size = columns.front().size;
            return;
        }
        }
    }

    Expr* findAlias(const Scope& scope, QStringView name, int count) const {
        for (int i = 0; i < count && i < int(scope.select->items.size()); ++i) {
            const SelectItem& item = scope.select->items[i];
            if (!item.star && sameName(item.alias, name))
                return item.expr;
        }
        return nullptr;
    }

    bool bindColumn(Expr* e, const Source& source, bool outer) {
        const ColumnInfo* column = source.find(e->text);
        if (!column)
            return false;
        e->column = column;
        e->sourceAlias = source.alias;
        e->baseTable = source.table ? source.table->name : QString();
        e->type = column->type;
        e->size = column->size;
        e->outerReference = outer;
        return true;
    }

    void bindAlias(Expr* e, Expr* target) {
        e->aliasOf = target;
        e->type = target->type;
        e->size = target->size;
    }

    void resolveName(Expr* e, Scope& scope) {
        if (!e->qualifier.isEmpty()) {
            for (Scope* s = &scope; s; s = s->outer) {
                if (const Source* source = findSource(*s, e->qualifier)) {
                    if (!bindColumn(e, *source, s != &scope))
                        raiseUnknownField(e->qualifier + u'.' + e->text, e->position);
                    return;
                }
            }
            raiseUnknownField(e->qualifier + u'.' + e->text, e->position);
        }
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
        QString upper = e->text.toUpper();
        if (upper == u"NOW" || upper == u"DATE" || upper == u"TIME") {
            e->kind = ExprKind::Function;
            e->text = upper;
            e->type = JetType::DateTime;
            return;
        }
        raiseUnknownField(e->text, e->position);
    }

    void typeUnary(Expr* e) {
        JetType operand = e->args[0]->type;
        if (e->op == u"NOT")
            e->type = (operand == JetType::Boolean || operand == JetType::Null) ? JetType::Boolean
                                                                                : JetType::Long;
        else
            e->type = operand == JetType::Boolean ? JetType::Integer : plainType(operand);
    }

    void typeBinary(Expr* e) {
        JetType a = e->args[0]->type, b = e->args[1]->type;
        const QString& op = e->op;
        if (isComparison(op) || op == u"LIKE") {
            e->type = JetType::Boolean;
        } else if (isLogical(op)) {
            bool logical = (a == JetType::Boolean || a == JetType::Null) &&
                           (b == JetType::Boolean || b == JetType::Null);
            e->type = logical ? JetType::Boolean : JetType::Long;
        } else if (op == u"&") {
            e->type = JetType::Memo;
        } else if (op == u"+" && (isTextType(a) || isTextType(b))) {
            e->type = JetType::Memo;
        } else if ((op == u"+" || op == u"-") && a == JetType::DateTime && b != JetType::DateTime) {
            e->type = JetType::DateTime;
        } else if (op == u"+" && b == JetType::DateTime && a != JetType::DateTime) {
            e->type = JetType::DateTime;
        } else if (op == u"/" || op == u"^") {
            e->type = JetType::Double;
        } else if (op == u"\\" || op == u"MOD") {
            e->type = JetType::Long;
        } else {
            e->type = arithmeticType(a, b);
            if (a == JetType::DateTime || b == JetType::DateTime)
                e->type = JetType::Double;
        }
    }

    void typeFunction(Expr* e) {
        const FunctionSpec* spec = findFunction(e->text);
        if (!spec)
            throw Error(QStringLiteral("Неизвестная функция «%1» в выражении (позиция %2)")
                            .arg(e->text)
                            .arg(e->position),
                        e->position);
        int count = int(e->args.size()) + (e->star ? 1 : 0);
        if (count < spec->minArgs || count > spec->maxArgs ||
            (e->text == u"SWITCH" && count % 2 != 0) || (e->star && e->text != u"COUNT"))
            throw Error(QStringLiteral("Неверное число аргументов функции %1 (позиция %2)")
                            .arg(e->text)
                            .arg(e->position),
                        e->position);
        e->type = functionType(e);
        if (isTextType(e->type) && e->args.size() > 0 && e->text != u"IIF" && e->text != u"SWITCH")
            e->size = e->args[0]->size;
    }

    static JetType functionType(const Expr* e) {
        const QString& f = e->text;
        auto argType = [&](size_t i) {
            return i < e->args.size() ? e->args[i]->type : JetType::Null;
        };
        if (f == u"IIF")
            return plainType(widest(argType(1), argType(2)));
        if (f == u"SWITCH" || f == u"CHOOSE") {
            JetType type = JetType::Null;
            for (size_t i = 1; i < e->args.size(); i += (f == u"SWITCH" ? 2 : 1))
                type = widest(type, e->args[i]->type);
            return type;
        }
        if (f == u"NZ")
            return e->args.size() > 1 ? widest(argType(0), argType(1)) : plainType(argType(0));
        if (f == u"ISNULL" || f == u"ISNUMERIC" || f == u"ISDATE" || f == u"CBOOL")
            return JetType::Boolean;
        if (f == u"CSTR" || f == u"FORMAT" || f == u"LEFT" || f == u"RIGHT" || f == u"MID" ||
            f == u"TRIM" || f == u"LTRIM" || f == u"RTRIM" || f == u"UCASE" || f == u"LCASE" ||
            f == u"REPLACE" || f == u"SPACE" || f == u"STRING" || f == u"CHR")
            return JetType::Text;
        if (f == u"CLNG" || f == u"LEN" || f == u"INSTR" || f == u"ASC" || f == u"YEAR" ||
            f == u"MONTH" || f == u"DAY" || f == u"HOUR" || f == u"MINUTE" || f == u"SECOND" ||
            f == u"WEEKDAY" || f == u"DATEPART" || f == u"DATEDIFF" || f == u"COUNT" || f == u"SGN")
            return JetType::Long;
        if (f == u"CINT")
            return JetType::Integer;
        if (f == u"CBYTE")
            return JetType::Byte;
        if (f == u"CDBL" || f == u"VAL" || f == u"SQR")
            return JetType::Double;
        if (f == u"CSNG")
            return JetType::Single;
        if (f == u"CCUR")
            return JetType::Currency;
        if (f == u"CDATE" || f == u"DATEVALUE" || f == u"NOW" || f == u"DATE" || f == u"TIME" ||
            f == u"DATEADD" || f == u"DATESERIAL" || f == u"TIMESERIAL")
            return JetType::DateTime;
        if (f == u"AVG")
            return argType(0) == JetType::Currency ? JetType::Currency : JetType::Double;
        if (f == u"SUM") {
            JetType t = plainType(argType(0));
            return isIntegral(t) ? JetType::Long : (t == JetType::Currency ? t : JetType::Double);
        }
        // ABS, INT, FIX, ROUND, MIN, MAX, FIRST, LAST, CVAR keep their argument's type.
        return plainType(argType(0));
    }

    // ==== writing ========================================================

    void writeQuery(Query* query, QString& out, const std::vector<JetType>* targets = nullptr) {
        bool compound = query->members.size() > 1;
        for (size_t m = 0; m < query->members.size(); ++m) {
            if (m > 0)
                out += query->unionAll[m - 1] ? u" UNION ALL " : u" UNION ";
            Select* member = query->members[m];
            bool wrap = compound && (member->top >= 0 || !member->orderBy.empty());
            if (wrap)
                out += QStringLiteral("SELECT * FROM (");
            writeSelect(member, out, targets);
            if (wrap)
                out += u')';
        }
        if (!query->orderBy.empty())
            writeCompoundOrderBy(query, out);
    }

    void writeCompoundOrderBy(Query* query, QString& out) {
        const SelectInfo& first = selects_[query->members.front()];
        const std::vector<ResultColumn>& columns = queries_[query];
        out += QStringLiteral(" ORDER BY ");
        for (size_t i = 0; i < query->orderBy.size(); ++i) {
            const OrderItem& item = query->orderBy[i];
            if (i > 0)
                out += QStringLiteral(", ");
            int index = compoundOrderIndex(first, item.expr);
            if (index < 0)
                raiseUnsupported(QStringLiteral("выражение в ORDER BY запроса на объединение"),
                                 item.expr->position);
            out += QString::number(index + 1);
            if (isTextType(columns[index].type))
                out += QStringLiteral(" COLLATE ") + QLatin1String(textCollation);
            if (item.descending)
                out += QStringLiteral(" DESC");
        }
    }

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

    void writeSelect(Select* select, QString& out, const std::vector<JetType>* targets) {
        SelectInfo& info = selects_[select];
        out += select->distinct ? u"SELECT DISTINCT " : u"SELECT ";
        for (size_t i = 0; i < info.outputs.size(); ++i) {
            if (i > 0)
                out += QStringLiteral(", ");
            JetType target = targets && i < targets->size() ? (*targets)[i] : JetType::Null;
            writeOutput(info.outputs[i], out, target);
        }
        if (!select->from.empty()) {
            out += QStringLiteral(" FROM ");
            for (size_t i = 0; i < select->from.size(); ++i) {
                if (i > 0)
                    out += QStringLiteral(", ");
                writeSource(select->from[i], out);
            }
        }
        if (select->where) {
            out += QStringLiteral(" WHERE ");
            writeExpr(select->where, out, Context::Condition);
        }
        if (!select->groupBy.empty()) {
            out += QStringLiteral(" GROUP BY ");
            writeList(select->groupBy, out, true);
        }
        if (select->having) {
            out += QStringLiteral(" HAVING ");
            writeExpr(select->having, out, Context::Condition);
        }
        if (!select->orderBy.empty()) {
            out += QStringLiteral(" ORDER BY ");
            for (size_t i = 0; i < select->orderBy.size(); ++i) {
                if (i > 0)
                    out += QStringLiteral(", ");
                writeSortKey(select->orderBy[i].expr, out);
                if (select->orderBy[i].descending)
                    out += QStringLiteral(" DESC");
            }
        }
        if (select->top >= 0)
            out += QStringLiteral(" LIMIT %1").arg(select->top);
    }

    void writeList(const std::vector<Expr*>& list, QString& out, bool sortKeys) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (i > 0)
                out += QStringLiteral(", ");
            if (sortKeys)
                writeSortKey(list[i], out);
            else
                writeExpr(list[i], out, Context::Value);
        }
    }

    // Grouping and sorting keys: text compares without regard to case.
    void writeSortKey(Expr* e, QString& out) {
        writeExpr(e, out, Context::Value);
        if (isTextType(e->type) && !isPlainColumn(e))
            out += QStringLiteral(" COLLATE ") + QLatin1String(textCollation);
    }

    static bool isPlainColumn(const Expr* e) {
        while (e->aliasOf)
            e = e->aliasOf;
        return e->kind == ExprKind::Name && e->column;
    }

    void writeOutput(const OutputColumn& output, QString& out, JetType target) {
        if (!output.expr) {
            QString ref;
            appendQuoted(ref, output.source->alias);
            ref += u'.';
            appendQuoted(ref, output.column->name);
            writeConverted(ref, output.result.type, target, out);
        } else {
            QString value;
            writeExpr(output.expr, value, Context::Value);
            if (target == JetType::Null && output.result.type == JetType::Currency &&
                !isPlainColumn(output.expr))
                value = QStringLiteral("round(%1, 4)").arg(value);
            if (target == JetType::Null && isTextType(output.result.type) &&
                !isPlainColumn(output.expr))
                value += QStringLiteral(" COLLATE ") + QLatin1String(textCollation);
            writeConverted(value, output.expr->type, target, out);
        }
        out += QStringLiteral(" AS ");
        appendQuoted(out, output.name);
    }

    // A value stored into a column of type `target` takes Jet's storage form:
    // Yes/No as -1/0 (never NULL), currency rounded to 4 places, dates as
    // text, whole numbers rounded.
    static void writeConverted(const QString& value, JetType source, JetType target, QString& out) {
        switch (target) {
        case JetType::Boolean:
            if (source == JetType::Boolean && value != u"NULL")
                out += value;
            else
                out += QStringLiteral("(CASE WHEN %1 THEN -1 ELSE 0 END)").arg(value);
            return;
        case JetType::Currency:
            if (isIntegral(source) || source == JetType::Currency)
                out += value;
            else
                out += QStringLiteral("round(%1, 4)").arg(value);
            return;
        case JetType::DateTime:
            if (source == JetType::DateTime || value == u"NULL")
                out += value;
            else
                out += QStringLiteral("jet_to_date(%1)").arg(value);
            return;
        case JetType::Byte:
        case JetType::Integer:
        case JetType::Long:
        case JetType::Counter:
            if (isIntegral(source) || value == u"NULL")
                out += value;
            else
                out += QStringLiteral("jet_cint(%1)").arg(value);
            return;
        default:
            out += value;
        }
    }

    void writeSource(TableRef* ref, QString& out) {
        switch (ref->kind) {
        case TableRef::Kind::Table:
            appendQuoted(out, schema_.find(ref->name)->name);
            out += QStringLiteral(" AS ");
            appendQuoted(out, ref->alias);
            return;
        case TableRef::Kind::Subquery:
            out += u'(';
            writeQuery(ref->query, out);
            out += QStringLiteral(") AS ");
            appendQuoted(out, ref->alias);
            return;
        case TableRef::Kind::Join:
            writeSource(ref->left, out);
            switch (ref->join) {
            case JoinKind::Left:
                out += QStringLiteral(" LEFT JOIN ");
                break;
            case JoinKind::Right:
                out += QStringLiteral(" RIGHT JOIN ");
                break;
            default:
                out += QStringLiteral(" INNER JOIN ");
                break;
            }
            if (ref->right->kind == TableRef::Kind::Join) {
                out += u'(';
                writeSource(ref->right, out);
                out += u')';
            } else {
                writeSource(ref->right, out);
            }
            out += QStringLiteral(" ON ");
            writeExpr(ref->on, out, Context::Condition);
            return;
        }
    }

    void writeExpr(Expr* e, QString& out, Context context) {
        if (isPredicate(e) && context == Context::Value) {
            out += QStringLiteral("-(");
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
            out += QStringLiteral("NULL");
            return;
        case ExprKind::Boolean:
            if (context == Context::Condition)
                out += e->text == u"0" ? u"0" : u"1";
            else
                out += e->text;
            return;
        case ExprKind::Parameter:
            out += QStringLiteral("?%1").arg(e->parameterIndex + 1);
            return;
        case ExprKind::Identity:
            out += QStringLiteral("last_insert_rowid()");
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
            return;
        }
    }

    void writeName(Expr* e, QString& out, Context context) {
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

    void writeParenthesised(Expr* e, QString& out, Context context = Context::Value) {
        out += u'(';
        writeExpr(e, out, context);
        out += u')';
    }

    void writeUnary(Expr* e, QString& out) {
        Expr* operand = e->args[0];
        if (e->op == u"-") {
            out += QStringLiteral("-");
            writeParenthesised(operand, out);
            return;
        }
        // NOT of a number is Jet's bitwise complement.
        out += QStringLiteral("~");
        writeParenthesised(operand, out);
    }

    // Text comparisons ignore letter case: a column carries the collation
    // itself, any other text expression gets it here.
    bool needsCollation(const Expr* a, const Expr* b) const {
        bool text = isTextType(a->type) || isTextType(b->type);
        return text && !isPlainColumn(a) && !isPlainColumn(b);
    }

    void writeCollated(Expr* left, const Expr* right, QString& out) {
        writeParenthesised(left, out);
        if (needsCollation(left, right))
            out += QStringLiteral(" COLLATE ") + QLatin1String(textCollation);
    }

    void writePredicate(Expr* e, QString& out) {
        switch (e->kind) {
        case ExprKind::IsNull:
            writeParenthesised(e->args[0], out);
            out += e->negated ? u" IS NOT NULL" : u" IS NULL";
            return;
        case ExprKind::Between:
            writeCollated(e->args[0], e->args[1], out);
            out += e->negated ? u" NOT BETWEEN " : u" BETWEEN ";
            writeParenthesised(e->args[1], out);
            out += QStringLiteral(" AND ");
            writeParenthesised(e->args[2], out);
            return;
        case ExprKind::InList:
            writeCollated(e->args[0], e->args[1], out);
            out += e->negated ? u" NOT IN (" : u" IN (";
            for (size_t i = 1; i < e->args.size(); ++i) {
                if (i > 1)
                    out += QStringLiteral(", ");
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
            out += QStringLiteral("EXISTS (");
            writeQuery(e->query, out);
            out += u')';
            return;
        case ExprKind::Unary:
            out += QStringLiteral("NOT ");
            writeParenthesised(e->args[0], out, Context::Condition);
            return;
        default:
            break;
        }
        if (e->op == u"LIKE") {
            writeParenthesised(e->args[0], out);
            out += e->negated ? u" NOT LIKE " : u" LIKE ";
            writeParenthesised(e->args[1], out);
            return;
        }
        if (isLogical(e->op))
            return writeLogical(e, out);
        writeComparison(e, out);
    }

    void writeComparison(Expr* e, QString& out) {
        Expr* a = e->args[0];
        Expr* b = e->args[1];
        bool dates = (a->type == JetType::DateTime) != (b->type == JetType::DateTime) &&
                     (a->type == JetType::DateTime ? b : a)->kind == ExprKind::String;
        if (dates) {
            // A date compared with a text literal: the literal is read as a date.
            Expr* literal = a->type == JetType::DateTime ? b : a;
            std::optional<QString> stored = parseDateText(literal->text);
            if (stored) {
                literal->kind = ExprKind::Date;
                literal->text = *stored;
                literal->type = JetType::DateTime;
            }
        }
        writeCollated(a, b, out);
        out += u' ';
        out += e->op == u"<>" ? QStringLiteral("<>") : e->op;
        out += u' ';
        writeParenthesised(b, out);
    }

    void writeLogical(Expr* e, QString& out) {
        const QString& op = e->op;
        if (op == u"AND" || op == u"OR") {
            writeParenthesised(e->args[0], out, Context::Condition);
            out += op == u"AND" ? u" AND " : u" OR ";
            writeParenthesised(e->args[1], out, Context::Condition);
            return;
        }
        // XOR, EQV and IMP of -1/0 values, bit by bit as Jet does them.
        out += u'(';
        writeBitwise(e, out);
        out += QStringLiteral(" <> 0)");
    }

    void writeBinary(Expr* e, QString& out) {
        const QString& op = e->op;
        Expr* a = e->args[0];
        Expr* b = e->args[1];
        if (isLogical(op))
            return writeBitwise(e, out);
        if (op == u"&")
            return writeConcat(e, out);
        if (op == u"+" && e->type == JetType::Memo) {
            writeParenthesised(a, out);
            out += QStringLiteral(" || ");
            writeParenthesised(b, out);
            return;
        }
        if ((op == u"+" || op == u"-") &&
            (a->type == JetType::DateTime || b->type == JetType::DateTime))
            return writeDateArithmetic(e, out);
        if (op == u"/")
            return writeDivision(a, b, out);
        if (op == u"\\" || op == u"MOD" || op == u"^") {
            out += op == u"\\" ? u"jet_intdiv(" : (op == u"MOD" ? u"jet_mod(" : u"jet_power(");
            writeExpr(a, out, Context::Value);
            out += QStringLiteral(", ");
            writeExpr(b, out, Context::Value);
            out += u')';
            return;
        }
        writeParenthesised(a, out);
        out += u' ';
        out += op;
        out += u' ';
        writeParenthesised(b, out);
    }

    // AND, OR, XOR, EQV, IMP of numbers work bit by bit, as in Jet.
    void writeBitwise(Expr* e, QString& out) {
        const QString& op = e->op;
        if (op == u"AND" || op == u"OR") {
            writeParenthesised(e->args[0], out);
            out += op == u"AND" ? u" & " : u" | ";
            writeParenthesised(e->args[1], out);
            return;
        }
        out += QStringLiteral("jet_bitwise('%1', ").arg(op);
        writeExpr(e->args[0], out, Context::Value);
        out += QStringLiteral(", ");
        writeExpr(e->args[1], out, Context::Value);
        out += u')';
    }

    void collectConcat(Expr* e, std::vector<Expr*>& parts) {
        if (e->kind == ExprKind::Binary && e->op == u"&") {
            collectConcat(e->args[0], parts);
            collectConcat(e->args[1], parts);
        } else {
            parts.push_back(e);
        }
    }

    // "&": one NULL counts as empty text, all NULL gives NULL.
    void writeConcat(Expr* e, QString& out) {
        std::vector<Expr*> parts;
        collectConcat(e, parts);
        out += QStringLiteral("jet_concat(");
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i > 0)
                out += QStringLiteral(", ");
            writeTextOperand(parts[i], out);
        }
        out += u')';
    }

    void writeTextOperand(Expr* e, QString& out) {
        if (e->type == JetType::Boolean) {
            out += QStringLiteral("jet_cstr_bool(");
            writeExpr(e, out, Context::Value);
            out += u')';
            return;
        }
        writeExpr(e, out, Context::Value);
    }

    void writeDateArithmetic(Expr* e, QString& out) {
        Expr* a = e->args[0];
        Expr* b = e->args[1];
        bool bothDates = a->type == JetType::DateTime && b->type == JetType::DateTime;
        if (!bothDates)
            out += QStringLiteral("jet_date_from_days(");
        writeDayNumber(a, out);
        out += u' ';
        out += e->op;
        out += u' ';
        writeDayNumber(b, out);
        if (!bothDates)
            out += u')';
    }

    void writeDayNumber(Expr* e, QString& out) {
        if (e->type != JetType::DateTime) {
            writeParenthesised(e, out);
            return;
        }
        out += QStringLiteral("jet_days(");
        writeExpr(e, out, Context::Value);
        out += u')';
    }

    // "/" always divides as floating point; dividing by zero is an error.
    void writeDivision(Expr* a, Expr* b, QString& out) {
        bool literal = b->kind == ExprKind::Number && b->text.toDouble() != 0.0;
        if (!literal) {
            out += QStringLiteral("jet_divide(");
            writeExpr(a, out, Context::Value);
            out += QStringLiteral(", ");
            writeExpr(b, out, Context::Value);
            out += u')';
            return;
        }
        writeParenthesised(a, out);
        out += QStringLiteral(" / ");
        out += b->text;
        if (b->type != JetType::Double)
            out += QStringLiteral(".0");
    }

    // ---- functions --------------------------------------------------------

    void writeArgs(Expr* e, QString& out, size_t from = 0) {
        for (size_t i = from; i < e->args.size(); ++i) {
            if (i > from)
                out += QStringLiteral(", ");
            writeExpr(e->args[i], out, Context::Value);
        }
    }

    void writeCall(QStringView name, Expr* e, QString& out, size_t from = 0) {
        out += name;
        out += u'(';
        writeArgs(e, out, from);
        out += u')';
    }

    static bool sameReference(const Expr* a, const Expr* b) {
        if (a->kind != ExprKind::Name || b->kind != ExprKind::Name)
            return false;
        if (a->aliasOf || b->aliasOf)
            return a->aliasOf == b->aliasOf;
        return a->column == b->column && sameName(a->sourceAlias, b->sourceAlias);
    }

    void writeIif(Expr* e, QString& out) {
        Expr* condition = e->args[0];
        // IIF(x IS NULL, y, x) reads x once.
        if (e->args.size() == 3 && condition->kind == ExprKind::IsNull && !condition->negated &&
            sameReference(condition->args[0], e->args[2])) {
            out += QStringLiteral("ifnull(");
            writeExpr(e->args[2], out, Context::Value);
            out += QStringLiteral(", ");
            writeExpr(e->args[1], out, Context::Value);
            out += u')';
            return;
        }
        out += QStringLiteral("CASE WHEN ");
        writeExpr(condition, out, Context::Condition);
        out += QStringLiteral(" THEN ");
        writeExpr(e->args[1], out, Context::Value);
        if (e->args.size() == 3) {
            out += QStringLiteral(" ELSE ");
            writeExpr(e->args[2], out, Context::Value);
        }
        out += QStringLiteral(" END");
    }

    void writeSwitch(Expr* e, QString& out) {
        out += QStringLiteral("CASE");
        for (size_t i = 0; i + 1 < e->args.size(); i += 2) {
            out += QStringLiteral(" WHEN ");
            writeExpr(e->args[i], out, Context::Condition);
            out += QStringLiteral(" THEN ");
            writeExpr(e->args[i + 1], out, Context::Value);
        }
        out += QStringLiteral(" END");
    }

    void writeChoose(Expr* e, QString& out) {
        out += QStringLiteral("CASE CAST(");
        writeExpr(e->args[0], out, Context::Value);
        out += QStringLiteral(" AS INTEGER)");
        for (size_t i = 1; i < e->args.size(); ++i) {
            out += QStringLiteral(" WHEN %1 THEN ").arg(i);
            writeExpr(e->args[i], out, Context::Value);
        }
        out += QStringLiteral(" END");
    }

    void writeNz(Expr* e, QString& out) {
        out += QStringLiteral("ifnull(");
        writeExpr(e->args[0], out, Context::Value);
        out += QStringLiteral(", ");
        if (e->args.size() > 1)
            writeExpr(e->args[1], out, Context::Value);
        else
            out += numericRank(e->args[0]->type) >= 0 ? u"0" : u"''";
        out += u')';
    }

    void writeCDate(Expr* e, QString& out) {
        Expr* arg = e->args[0];
        if (arg->kind == ExprKind::String) {
            std::optional<QString> stored = parseDateText(arg->text);
            if (!stored)
                throw Error(QStringLiteral("Несоответствие типов данных: «%1» не является датой "
                                           "(позиция %2)")
                                .arg(arg->text)
                                .arg(arg->position),
                            arg->position);
            appendStringLiteral(out, e->text == u"DATEVALUE"
                                         ? stored->left(10) + QStringLiteral(" 00:00:00")
                                         : *stored);
            return;
        }
        if (arg->type == JetType::DateTime && e->text == u"CDATE") {
            writeExpr(arg, out, Context::Value);
            return;
        }
        writeCall(e->text == u"CDATE" ? u"jet_to_date" : u"jet_date_value", e, out);
    }

    void writeAggregate(Expr* e, QString& out) {
        const QString& f = e->text;
        if (e->star) {
            out += QStringLiteral("count(*)");
            return;
        }
        Expr* arg = e->args[0];
        QString name = f == u"FIRST"  ? QStringLiteral("jet_first")
                       : f == u"LAST" ? QStringLiteral("jet_last")
                                      : f.toLower();
        out += name;
        out += u'(';
        writeExpr(arg, out, Context::Value);
        if ((f == u"MIN" || f == u"MAX") && isTextType(arg->type) && !isPlainColumn(arg))
            out += QStringLiteral(" COLLATE ") + QLatin1String(textCollation);
        out += u')';
    }

    void writeFunction(Expr* e, QString& out) {
        const QString& f = e->text;
        if (isAggregateName(f))
            return writeAggregate(e, out);
        if (f == u"IIF")
            return writeIif(e, out);
        if (f == u"SWITCH")
            return writeSwitch(e, out);
        if (f == u"CHOOSE")
            return writeChoose(e, out);
        if (f == u"NZ")
            return writeNz(e, out);
        if (f == u"CDATE" || f == u"DATEVALUE")
            return writeCDate(e, out);
        if (f == u"NOW") {
            out += QStringLiteral("datetime('now', 'localtime')");
            return;
        }
        if (f == u"DATE") {
            out += QStringLiteral("(date('now', 'localtime') || ' 00:00:00')");
            return;
        }
        if (f == u"TIME") {
            out += QStringLiteral("('1899-12-30 ' || time('now', 'localtime'))");
            return;
        }
        if (f == u"CVAR") {
            writeParenthesised(e->args[0], out);
            return;
        }
        if (f == u"ISNULL") {
            out += QStringLiteral("-(");
            writeParenthesised(e->args[0], out);
            out += QStringLiteral(" IS NULL)");
            return;
        }
        if (f == u"LEFT") {
            out += QStringLiteral("substr(");
            writeExpr(e->args[0], out, Context::Value);
            out += QStringLiteral(", 1, ");
            writeExpr(e->args[1], out, Context::Value);
            out += u')';
            return;
        }
        if (f == u"TRIM" || f == u"LTRIM" || f == u"RTRIM") {
            out += f.toLower();
            out += u'(';
            writeExpr(e->args[0], out, Context::Value);
            out += QStringLiteral(", ' ')");
            return;
        }
        if (f == u"FORMAT") {
            out += QStringLiteral("jet_format(");
            writeArgs(e, out);
            if (e->args.size() == 1)
                out += QStringLiteral(", ''");
            out += e->args[0]->type == JetType::DateTime ? u", 1)" : u", 0)";
            return;
        }
        if (f == u"CCUR") {
            out += QStringLiteral("round(CAST(");
            writeExpr(e->args[0], out, Context::Value);
            out += QStringLiteral(" AS REAL), 4)");
            return;
        }
        if (f == u"CDBL" || f == u"CSNG") {
            out += QStringLiteral("jet_cdbl(");
            writeExpr(e->args[0], out, Context::Value);
            out += u')';
            return;
        }
        if (f == u"CBOOL") {
            out += QStringLiteral("(CASE WHEN ");
            writeExpr(e->args[0], out, Context::Condition);
            out += QStringLiteral(" THEN -1 ELSE 0 END)");
            return;
        }
        if (f == u"CSTR" && e->args[0]->type == JetType::Boolean)
            return writeCall(u"jet_cstr_bool", e, out);
        writeRuntimeCall(e, out);
    }

    // Functions that run as the engine's own SQLite functions or as SQLite's
    // built-ins with the same meaning.
    void writeRuntimeCall(Expr* e, QString& out) {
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
                out += QStringLiteral(", ");
            }
            writeArgs(e, out);
            out += u')';
            return;
        }
        raiseUnsupported(QStringLiteral("функция %1").arg(e->text), e->position);
    }

    // ==== statements =====================================================

    void select(Statement& st) {
        analyzeQuery(st.query, nullptr);
        Select* first = st.query->members.front();
        if (!first->into.isEmpty())
            return selectInto(st);
        QString sql;
        sql.reserve(4096);
        writeQuery(st.query, sql);
        addStatement(sql);
        plan_.columns = queries_[st.query];
        plan_.returnsRows = true;
    }

    void selectInto(Statement& st) {
        Select* first = st.query->members.front();
        if (st.query->members.size() > 1)
            raiseUnsupported(QStringLiteral("SELECT ... INTO с UNION"), 1);
        if (schema_.find(first->into))
            throw Error(QStringLiteral("Таблица «%1» уже существует").arg(first->into));
        QString create = QStringLiteral("CREATE TABLE ");
        appendQuoted(create, first->into);
        create += QStringLiteral(" (");
        std::vector<JetType> targets;
        const std::vector<ResultColumn>& columns = queries_[st.query];
        for (size_t i = 0; i < columns.size(); ++i) {
            ColumnInfo column;
            column.name = columns[i].name;
            column.type = columns[i].type == JetType::Counter ? JetType::Long : columns[i].type;
            column.size = columns[i].size;
            if (column.type == JetType::Null)
                column.type = JetType::Memo;
            if (i > 0)
                create += QStringLiteral(", ");
            writeColumnDefinition(column, nullptr, create);
            targets.push_back(column.type);
        }
        create += u')';
        addStatement(create);
        QString insert = QStringLiteral("INSERT INTO ");
        appendQuoted(insert, first->into);
        insert += u' ';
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
        const TableInfo& table = tableOrRaise(st.table, 1);
        std::vector<const ColumnInfo*> columns;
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
        QString sql = QStringLiteral("INSERT INTO ");
        appendQuoted(sql, table.name);
        sql += QStringLiteral(" (");
        std::vector<JetType> targets;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                sql += QStringLiteral(", ");
            appendQuoted(sql, columns[i]->name);
            targets.push_back(columns[i]->type);
        }
        sql += QStringLiteral(") ");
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
            sql += QStringLiteral("VALUES (");
            for (size_t i = 0; i < st.values.size(); ++i) {
                analyzeExpr(st.values[i], scope);
                if (i > 0)
                    sql += QStringLiteral(", ");
                writeStoredValue(st.values[i], targets[i], sql);
            }
            sql += u')';
        }
        addStatement(sql);
    }

    void writeStoredValue(Expr* value, JetType target, QString& out) {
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
        QString written;
        writeExpr(value, written, Context::Value);
        writeConverted(written, value->type, target, out);
    }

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
            resolveName(st.targets[i], scope);
            analyzeExpr(st.values[i], scope);
        }
        const Source& target = updateTarget(st, info);
        bool joined = st.from.size() > 1 || st.from[0]->kind != TableRef::Kind::Table;
        QString sql = QStringLiteral("UPDATE ");
        appendQuoted(sql, target.table->name);
        sql += QStringLiteral(" AS ");
        appendQuoted(sql, joined ? QStringLiteral("jet_target") : target.alias);
        sql += QStringLiteral(" SET ");
        for (size_t i = 0; i < st.targets.size(); ++i) {
            if (i > 0)
                sql += QStringLiteral(", ");
            appendQuoted(sql, st.targets[i]->column->name);
            sql += QStringLiteral(" = ");
            writeStoredValue(st.values[i], st.targets[i]->column->type, sql);
        }
        if (joined) {
            sql += QStringLiteral(" FROM ");
            for (size_t i = 0; i < st.from.size(); ++i) {
                if (i > 0)
                    sql += QStringLiteral(", ");
                writeSource(st.from[i], sql);
            }
            sql += QStringLiteral(" WHERE ");
            writeSameRow(*target.table, target.alias, sql);
            if (st.where)
                sql += QStringLiteral(" AND ");
        } else if (st.where) {
            sql += QStringLiteral(" WHERE ");
        }
        if (st.where)
            writeParenthesised(st.where, sql, Context::Condition);
        addStatement(sql);
    }

    // SQLite gives no rowid for the sources of UPDATE ... FROM, so the
    // target row is matched by its primary key.
    static void writeSameRow(const TableInfo& table, const QString& alias, QString& out) {
        bool any = false;
        for (const ColumnInfo& column : table.columns) {
            if (!column.primaryKey)
                continue;
            if (any)
                out += QStringLiteral(" AND ");
            out += QStringLiteral("\"jet_target\".");
            appendQuoted(out, column.name);
            out += QStringLiteral(" = ");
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
        const Source* target =
            st.table.isEmpty() ? &info.sources.front() : findSource(scope, st.table);
        if (!target)
            raiseUnknownTable(st.table, 1);
        if (!target->table)
            raiseUnsupported(QStringLiteral("удаление из подзапроса"), 1);
        bool joined = st.from.size() > 1 || st.from[0]->kind != TableRef::Kind::Table;
        QString sql = QStringLiteral("DELETE FROM ");
        appendQuoted(sql, target->table->name);
        if (!joined) {
            sql += QStringLiteral(" AS ");
            appendQuoted(sql, target->alias);
            if (st.where) {
                sql += QStringLiteral(" WHERE ");
                writeExpr(st.where, sql, Context::Condition);
            }
            addStatement(sql);
            return;
        }
        sql += QStringLiteral(" WHERE rowid IN (SELECT ");
        appendQuoted(sql, target->alias);
        sql += QStringLiteral(".rowid FROM ");
        for (size_t i = 0; i < st.from.size(); ++i) {
            if (i > 0)
                sql += QStringLiteral(", ");
            writeSource(st.from[i], sql);
        }
        if (st.where) {
            sql += QStringLiteral(" WHERE ");
            writeExpr(st.where, sql, Context::Condition);
        }
        sql += u')';
        addStatement(sql);
    }

    // ---- definitions ------------------------------------------------------

    void writeDefault(Expr* value, const ColumnInfo& column, QString& out) {
        SelectInfo info;
        Scope scope;
        scope.info = &info;
        analyzeExpr(value, scope);
        out += QStringLiteral(" DEFAULT (");
        writeStoredValue(value, column.type, out);
        out += u')';
    }

    void writeColumnDefinition(const ColumnInfo& column, Expr* defaultValue, QString& out,
                               bool soleKey = false) {
        appendQuoted(out, column.name);
        out += u' ';
        if (column.type == JetType::Counter) {
            if (!soleKey)
                raiseUnsupported(QStringLiteral("поле COUNTER вне первичного ключа"), 1);
            out += QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
            return;
        }
        out += declaredType(column);
        if (!column.nullable || column.type == JetType::Boolean)
            out += QStringLiteral(" NOT NULL");
        if (defaultValue)
            writeDefault(defaultValue, column, out);
        else if (column.type == JetType::Boolean)
            out += QStringLiteral(" DEFAULT 0");
        if (isTextType(column.type))
            out += QStringLiteral(" COLLATE ") + QLatin1String(textCollation);
    }

    void checkTableColumns(const Statement& st, const std::vector<QString>& names) {
        for (const QString& name : names) {
            bool found = false;
            for (const ColumnDefinition& def : st.columnDefinitions)
                found = found || sameName(def.info.name, name);
            if (!found)
                raiseUnknownField(name, 1);
        }
    }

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
        QString sql = QStringLiteral("CREATE TABLE ");
        appendQuoted(sql, st.table);
        sql += QStringLiteral(" (");
        for (size_t i = 0; i < st.columnDefinitions.size(); ++i) {
            const ColumnDefinition& def = st.columnDefinitions[i];
            bool soleKey = !primary || (primary->columns.size() == 1 &&
                                        sameName(primary->columns[0], def.info.name));
            if (i > 0)
                sql += QStringLiteral(", ");
            writeColumnDefinition(def.info, def.defaultValue, sql, soleKey);
            if (def.unique)
                sql += QStringLiteral(" UNIQUE");
        }
        for (const IndexDefinition& index : st.indexes) {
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

    static void writeIndexColumns(const IndexDefinition& index, QString& out) {
        for (size_t i = 0; i < index.columns.size(); ++i) {
            if (i > 0)
                out += QStringLiteral(", ");
            appendQuoted(out, index.columns[i]);
            if (i < index.descending.size() && index.descending[i])
                out += QStringLiteral(" DESC");
        }
    }

    // Jet names indexes per table; SQLite per database.
    static QString indexName(const QString& table, const QString& index) {
        return table + u'_' + index;
    }

    void createIndex(Statement& st) {
        const TableInfo& table = tableOrRaise(st.table, 1);
        const IndexDefinition& index = st.indexes.front();
        for (const QString& column : index.columns)
            if (!table.findColumn(column))
                raiseUnknownField(column, 1);
        QString sql =
            index.unique ? QStringLiteral("CREATE UNIQUE INDEX ") : QStringLiteral("CREATE INDEX ");
        appendQuoted(sql, indexName(table.name, index.name));
        sql += QStringLiteral(" ON ");
        appendQuoted(sql, table.name);
        sql += QStringLiteral(" (");
        writeIndexColumns(index, sql);
        sql += u')';
        addStatement(sql);
        plan_.changesSchema = true;
    }

    void dropTable(Statement& st) {
        const TableInfo& table = tableOrRaise(st.table, 1);
        QString sql = QStringLiteral("DROP TABLE ");
        appendQuoted(sql, table.name);
        addStatement(sql);
        plan_.changesSchema = true;
    }

    void dropIndex(Statement& st) {
        const TableInfo& table = tableOrRaise(st.table, 1);
        QString sql = QStringLiteral("DROP INDEX ");
        appendQuoted(sql, indexName(table.name, st.indexes.front().name));
        addStatement(sql);
        plan_.changesSchema = true;
    }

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
            QString sql = QStringLiteral("ALTER TABLE ");
            appendQuoted(sql, table.name);
            sql += QStringLiteral(" ADD COLUMN ");
            writeColumnDefinition(def.info, def.defaultValue, sql);
            if (def.unique)
                raiseUnsupported(QStringLiteral("UNIQUE в ALTER TABLE"), def.position);
            addStatement(sql);
        }
        plan_.changesSchema = true;
    }

    void dropColumns(Statement& st) {
        const TableInfo& table = tableOrRaise(st.table, 1);
        for (size_t i = 0; i < st.columns.size(); ++i) {
            const ColumnInfo* column = table.findColumn(st.columns[i]);
            if (!column)
                raiseUnknownField(st.columns[i], st.columnPositions[i]);
            QString sql = QStringLiteral("ALTER TABLE ");
            appendQuoted(sql, table.name);
            sql += QStringLiteral(" DROP COLUMN ");
            appendQuoted(sql, column->name);
            addStatement(sql);
        }
        plan_.changesSchema = true;
    }
};

} // namespace

std::shared_ptr<const StatementPlan> translateStatement(const QString& sql, const Schema& schema) {
    std::unique_ptr<SyntaxTree> tree = parseStatement(sql);
    auto plan = std::make_shared<StatementPlan>();
    Translator(schema, *tree, *plan).run();
    return plan;
}

} // namespace jet
