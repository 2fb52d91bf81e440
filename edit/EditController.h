// Binds one row of a data set to the edit controls of a record editor: pairs
// columns with the controls a designer placed (DataLinkDefs), creates
// controls for every further visible column, loads the row into them,
// checks what was entered (required, range, dates, unique combinations)
// and writes it back, stamped, with a history copy, and posts it. Lookups
// are wired to each other: a link constrained by another column's value, a
// link whose target table a selector column chooses.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QTabWidget;
class QWidget;
class TDataSet;
class TField;
class TDictionaryLookup;
class TMetaColumn;
class TMetaLink;
class TMetaSelector;
class TMetaTable;

class TControllerOptions {
public:
    int ParentID = 0;
    bool ExtendedOnly = false;
    bool MetaVisibility = false;
    bool EditMode = false;
    QString FixedColumn;
    int FixedValue = 0;
    bool Copy = false;
    int ConnectionIndex = -1;
};

using TDataSetEvent = std::function<void(TDataSet* dataSet)>;
using TCheckEvent = std::function<void(TDataSet* dataSet, bool& apply)>;
using TLoadEvent = std::function<void(TDataSet* dataSet, TControllerOptions& options)>;

class TEditController : public QObject {
    Q_OBJECT
public:
    struct TDataLink {
        QPointer<QWidget> Control;
        TMetaColumn* Column = nullptr;
        bool Generated = false;
        bool Placeholder = false;
        // The lookup's change handler before the controller took it over.
        std::function<void()> SavedOnChange;
    };
    using TUnique = std::vector<TDataLink*>;

    explicit TEditController(QObject* owner = nullptr);
    ~TEditController() override;

    TMetaTable* MetaTable = nullptr;
    TDataSet* DataSet = nullptr;
    QWidget* MainControl = nullptr;
    QWidget* ExtControl = nullptr;
    QTabWidget* PageControl = nullptr;
    std::vector<std::unique_ptr<TDataLink>> DataLinks;
    QStringList DataLinkDefs;
    std::vector<TUnique> UniqueSets;
    QStringList UniqueDefs;
    int GeneratedCount = 0;
    TDataSetEvent OnUpdate;
    TDataSetEvent OnAfterPost;
    TDataSetEvent OnGetValues;
    TCheckEvent OnCheckValues;
    TLoadEvent OnLoad;
    bool Prepared = false;
    TCheckEvent OnBeforePost;
    TControllerOptions Options;

    void BuildDataLinks();
    void GenerateControls();
    void LoadValues();
    bool CheckValues();
    bool CheckUnique();
    void PostValues();
    // Before a changed row of the table is posted, wherever it was changed:
    // an edited row's stored version goes to the table's history (when it
    // keeps one) and the row is stamped with who changed it and when.
    static void StampChangedRow(const TMetaTable& table, TDataSet& dataSet, bool edited);
    bool ExecGSQL();
    QVariant GetControlValue(QWidget* control) const;
    void SetControlValue(QWidget* control, const QVariant& value) const;
    QString ValueToSQL(const QVariant& value) const;
    static QWidget* FindControl(QWidget* container, const QString& name);

private:
    TDataLink* FindDataLink(const TMetaColumn* column) const;
    TDataLink* FindConstrainedLink(int columnId) const;
    TDataLink* FindSelectorLink(const TMetaSelector* selector) const;
    QWidget* CreateControl(TMetaColumn* column, const TField& field);
    void PrepareLookup(TDictionaryLookup& lookup, TMetaColumn* column) const;
    void SelectConnection() const;
    void TakeOverSelectors();
    void TakeOverConstraints();
    void SelectorChanged(TDataLink& selectorLink);
    void ConstraintChanged(TDataLink& masterLink);
    void SetCaptionLabel(const TDataLink& link) const;
    void PresetSingleRowLookups();
    void ApplyFixedColumn();
    void BuildUniqueSets();
    bool CheckLink(const TDataLink& link);
    void ShowProblem(QWidget* control, const QString& text, bool showPage) const;
    void FitGeneratedWidths();
    bool eventFilter(QObject* watched, QEvent* event) override;
};
