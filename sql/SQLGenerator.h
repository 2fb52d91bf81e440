// SQL generators: one object per database turns metadata into SQL text in
// that database's dialect. TSQLGenerator writes the statements that read and
// filter user data, TSQLGeneratorMD those that read the framework's own
// tables. The classes here speak the server dialect; the Access dialect
// derives from them. Generators keep no state but the configuration id.
//
// This header is the generators' interface and names the metadata classes
// only: the metadata model calls the current database's generators through
// it, and the bodies in this folder read the model (see the layer list in
// docs/architecture.md).
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TMetaCalcColumn;
class TMetaColumn;
class TMetaLink;
class TMetaObject;
class TMetaRegisterTable;
class TMetaSelector;
class TMetaTable;

// Single quotes around the text, inner quotes doubled.
QString QuotedStr(const QString& text);

// The date literal of a registered database's dialect (-1: the current
// database); the server form when the database has no generator.
QString FormatDateLiteral(int databaseId, const QDateTime& value);

// A sorted set of distinct row ids, written in SQL as "(1,2,3)".
class TResultIDs {
public:
    enum TChangeKind { ckAdded = 0, ckRemoved = 1, ckCleared = 2 };

    // Called with the id and the kind of change; a clear reports id -1.
    std::function<void(int id, TChangeKind kind)> OnChange;

    TResultIDs();
    int Count() const { return static_cast<int>(items_.size()); }
    int Item(int index) const { return items_[index]; }
    void Add(int id);
    void Remove(int id);
    void Clear();
    int IndexOf(int id) const;
    QString AsText() const;
    // Reads "(1,2,3)"; text that does not parse leaves the set empty.
    void LoadFromText(const QString& text);
    void Assign(const TResultIDs& source);

private:
    std::vector<int> items_;
    void Changed(int id, TChangeKind kind);
};

class TSQLGenerator {
public:
    virtual ~TSQLGenerator();

    virtual QString FilterMarker() const;
    virtual QString BoolLiteral(bool value) const;
    // The journal's select; inner joins survive only on the root's own links,
    // so the links of deeper tables lose IsInner here.
    virtual QString BuildRegisterSelect(TMetaRegisterTable& root, bool selectAll) const;
    virtual QString LinkDisplaySQL(const TMetaLink& link) const;
    virtual QString BuildTableSelect(const TMetaTable& table, bool history, bool includeDeleted,
                                     bool includeCalcColumns) const;
    virtual QString BuildDictionarySelect(const TMetaTable& table, bool allRows,
                                          bool keepFilter) const;
    virtual QString CleanSQL(const QString& text) const;
    virtual QString FormatDate(const QDateTime& value) const;
    virtual QString ColumnPath(const TMetaColumn& column) const;
    virtual QString LinkJoinSQL(const TMetaLink& link) const;
    virtual QString SelectorNameSQL(const TMetaLink& link) const;
    virtual QString SelectorTablesSQL(const TMetaSelector& selector) const;
    virtual QString LiveRowCondition(const TMetaTable& table) const;
    virtual QString LinkFieldsSQL(const TMetaLink& link, int mode) const;
    virtual QString ColumnRef(const TMetaColumn& column) const;
    virtual QString CalcColumnRef(const TMetaCalcColumn& column) const;
    virtual QString CalcExpressionSQL(const TMetaCalcColumn& column) const;
    virtual QString CalcJoinSQL(const TMetaCalcColumn& column) const;
    virtual QString TableRef(const TMetaTable& table) const;
    virtual QString Bracket(const QString& name) const;
    // One row per period (start, end) as dates "dd.mm.yyyy"; empty means open.
    virtual QString PeriodListSQL(const QStringList& starts, const QStringList& ends) const;
    virtual QString InListCondition(const QString& field, const TResultIDs& ids, bool negate,
                                    bool orNull) const;
    virtual QString LikeCondition(const QString& field, const QString& text, bool negate,
                                  bool orNull, bool prefixOnly) const;
    virtual QString EqualsIdCondition(const QString& field, const TMetaObject& object) const;
    virtual QString KeyRef(const TMetaTable& table, const QString& prefix) const;
    // " and (" + the alias's id among the rows a constraining column allows
    // for the value of its source column + ")".
    virtual QString ConstraintByColumnCondition(const QString& alias, int columnId,
                                                int sourceValue) const;

protected:
    // The period rows with the dialect's own head and tail of each row.
    QString PeriodRowsSQL(const QStringList& starts, const QStringList& ends,
                          const QString& rowHead, const QString& rowTail) const;
    // The register's field list, the same in both dialects but for the root key.
    QString RegisterFieldList(const TMetaTable& table, bool isRoot, bool selectAll,
                              const QString& rootKey) const;
    // The statement with the root's name replaced by its working copy's.
    static QString Substituted(const QString& sql, const TMetaTable& root);
    // Link display columns, then calculated columns or the history stamps.
    QString TableSelectFields(const TMetaTable& table, bool history, bool includeCalcColumns) const;
    // The join of the user who stamped the row (creator or editor).
    QString HistoryJoin(const TMetaTable& table, const QString& stamp, const QString& alias) const;
    QString TableName(const TMetaTable& table, bool history) const;

private:
    QString RegisterJoins(TMetaTable& table, const TMetaTable& root) const;
};

class TSQLGeneratorMD {
public:
    int ConfigurationId = -1;

    virtual ~TSQLGeneratorMD();

    QString ConfigCondition(const QString& alias) const;

    virtual QString PathSeparator() const;
    virtual QString RegisterHeaderSQL(int user, const QString& name) const;
    virtual QString RegisterTablesSQL(int registerId) const;
    virtual QString RegisterColumnsSQL(int user, int registerId) const;
    virtual QString SelectorColumnsSQL(int registerId) const;
    virtual QString RegisterColumnStatusSQL(int registerTableId, int columnId) const;
    virtual QString DeleteUserColumnSettingsSQL(int user, int registerId) const;
    virtual QString SelectorTableListSQL(int selectorId) const;
    virtual QString SingleTableSQL(int tableId) const;
    virtual QString DefaultDisplaySQL(const TMetaTable& table) const;
    virtual QString TableDisplaySQL(const TMetaTable& table) const;
    virtual QString TableColumnsSQL(int tableId) const;
    virtual QString DictionaryHeaderSQL(int user, const QString& name) const;
    virtual QString DictionaryColumnsSQL(int tableId) const;
    virtual QString LinkTablesSQL(int tableId) const;
    virtual QString MenuItemsSQL(const QString& programFileName) const;
    virtual QString CreatorEditorSQL(int creator, int editor) const;
    virtual QString UserSQL(int candidateId, const QString& login) const;
    virtual QString ObjectRightsSQL(int user) const;
    virtual QString RightInfoSQL(int objectId, int user) const;
    virtual QString RightCondition(const QString& alias, int user) const;
    virtual QString NotesSQL(int typeId, int objectId) const;
    virtual QString ReportsMenuSQL(int objectId) const;
    virtual QString ReportsOfObjectSQL() const;
    virtual QString DeleteReportGroupsSQL(int reportId, int objectId) const;
    // A format text with %d for the creator, the object and the user.
    virtual QString InsertRightSQL() const;

private:
    QString NameCondition(const QString& name) const;
    QString RightsJoins(int user) const;
};
